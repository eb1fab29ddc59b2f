# The `docs` target: the API reference in HTML, from the public headers,
# into <build>/docs/html. A Doxygen warning fails it, so every public entity
# stays documented.
set(VESK_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(VESK_DOCS_MAINPAGE ${VESK_DOCS_OUTPUT}/mainpage.md)
file(GLOB vesk_docs_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
list(JOIN vesk_docs_headers " " VESK_DOCS_HEADERS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${VESK_DOCS_OUTPUT}/Doxyfile @ONLY)
add_custom_command(OUTPUT ${VESK_DOCS_MAINPAGE}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -DOUTPUT=${VESK_DOCS_MAINPAGE} -P ${CMAKE_CURRENT_LIST_DIR}/mainpage.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/mainpage.cmake
  VERBATIM)
add_custom_command(OUTPUT ${VESK_DOCS_OUTPUT}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VESK_DOCS_OUTPUT}/html
  COMMAND Doxygen::doxygen ${VESK_DOCS_OUTPUT}/Doxyfile
  DEPENDS ${VESK_DOCS_MAINPAGE} ${vesk_docs_headers} ${VESK_DOCS_OUTPUT}/Doxyfile
  WORKING_DIRECTORY ${VESK_DOCS_OUTPUT}
  COMMENT "Writing the API reference into ${VESK_DOCS_OUTPUT}/html"
  VERBATIM)
add_custom_target(docs DEPENDS ${VESK_DOCS_OUTPUT}/html/index.html)
