# For a cross build: the header-only libraries the tool uses (CLI11,
# nlohmann-json), taken from the build machine's Debian packages. Only their
# own folders go on the include path, through a folder of links, never the
# build machine's /usr/include itself (its C headers are not the target's).
set(vesk_host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${vesk_host_headers})
foreach(vesk_entry CLI11:CLI nlohmann_json:nlohmann)
  string(REPLACE ":" ";" vesk_entry "${vesk_entry}")
  list(GET vesk_entry 0 vesk_package)
  list(GET vesk_entry 1 vesk_folder)
  find_path(vesk_${vesk_package}_dir ${vesk_folder} PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${vesk_${vesk_package}_dir}/${vesk_folder}
       ${vesk_host_headers}/${vesk_folder} SYMBOLIC)
  if(NOT TARGET ${vesk_package}::${vesk_package})
    add_library(${vesk_package}::${vesk_package} INTERFACE IMPORTED)
    set_target_properties(${vesk_package}::${vesk_package} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${vesk_host_headers})
  endif()
endforeach()
