# Install rules: the headers into <prefix>/include/VeskLocalize (on the
# include path of the imported targets and of vesklocalize.pc, so hosts
# write #include <VeskLocalize.h>), the three libraries, a CMake package
# (find_package(VeskLocalize CONFIG)) and vesklocalize.pc.
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VeskLocalize
  FILES_MATCHING PATTERN "*.h")

# Each installed library finds the others beside it, wherever the tree is
# installed: a host's own run path reaches only the library it links, not
# that library's dependencies.
if(APPLE)
  set(vesk_sibling_rpath "@loader_path")
elseif(UNIX)
  set(vesk_sibling_rpath "$ORIGIN")
endif()
if(DEFINED vesk_sibling_rpath)
  set_target_properties(VeskBase VeskQRV VeskLocalize PROPERTIES
    INSTALL_RPATH "${vesk_sibling_rpath}")
endif()

install(TARGETS VeskBase VeskQRV VeskLocalize
  EXPORT VeskLocalizeTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(vesk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VeskLocalize)
install(EXPORT VeskLocalizeTargets
  NAMESPACE VeskLocalize::
  DESTINATION ${vesk_cmake_dir})

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/VeskLocalizeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VeskLocalizeConfig.cmake
  INSTALL_DESTINATION ${vesk_cmake_dir})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/VeskLocalizeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/VeskLocalizeConfig.cmake
  ${PROJECT_BINARY_DIR}/VeskLocalizeConfigVersion.cmake
  DESTINATION ${vesk_cmake_dir})

# The .pc file finds the prefix relative to itself, so the tree can move.
file(RELATIVE_PATH vesk_pc_to_prefix
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vesklocalize.pc.in
  ${PROJECT_BINARY_DIR}/vesklocalize.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vesklocalize.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
