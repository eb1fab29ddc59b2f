# Install rules: the headers into <prefix>/include/VeskLocalize (on the
# include path of the imported targets and of vesklocalize.pc, so hosts
# write #include <VeskLocalize.h>), the three libraries, a CMake package
# (find_package(VeskLocalize CONFIG)) and vesklocalize.pc.
include(CMakePackageConfigHelpers)

# Three components, which the packages follow (cmake/VeskLocalizePackage.cmake):
#   runtime  the shared libraries (DLLs), with their sonames
#   dev      headers, CMake package, vesklocalize.pc, the unversioned .so
#            links and the import libraries
#   tools    vesklocalize, its manual page and completion
# The Win32 companion's header goes only where its library does.
if(TARGET VeskLocalizeWin32)
  set(vesk_header_exclude)
else()
  set(vesk_header_exclude PATTERN "VeskLocalizeWin32.h" EXCLUDE)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VeskLocalize
  COMPONENT dev
  FILES_MATCHING PATTERN "*.h" ${vesk_header_exclude})

# Each installed library finds the others beside it, wherever the tree is
# installed: a host's own run path reaches only the library it links, not
# that library's dependencies. The tool finds them in the library folder.
# Into a folder the system's loader searches anyway (a package into /usr)
# no run path is written.
if(CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  set(vesk_origin "")
elseif(APPLE)
  set(vesk_origin "@loader_path")
elseif(UNIX)
  set(vesk_origin "$ORIGIN")
endif()
if(vesk_origin)
  set_target_properties(VeskBase VeskQRV VeskLocalize PROPERTIES
    INSTALL_RPATH "${vesk_origin}")
  if(TARGET vesklocalize)
    file(RELATIVE_PATH vesk_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR}
         ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(vesklocalize PROPERTIES
      INSTALL_RPATH "${vesk_origin}/${vesk_bin_to_lib}")
  endif()
endif()

set(vesk_installed_libraries VeskBase VeskQRV VeskLocalize)
if(TARGET VeskLocalizeWin32)
  list(APPEND vesk_installed_libraries VeskLocalizeWin32)
endif()
install(TARGETS ${vesk_installed_libraries}
  EXPORT VeskLocalizeTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
          NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

if(vesk_runtime_dlls)
  install(FILES ${vesk_runtime_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT runtime)
endif()

set(vesk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VeskLocalize)
install(EXPORT VeskLocalizeTargets
  NAMESPACE VeskLocalize::
  DESTINATION ${vesk_cmake_dir}
  COMPONENT dev)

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
  DESTINATION ${vesk_cmake_dir}
  COMPONENT dev)

# The .pc file finds the prefix relative to itself, so the tree can move.
file(RELATIVE_PATH vesk_pc_to_prefix
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vesklocalize.pc.in
  ${PROJECT_BINARY_DIR}/vesklocalize.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vesklocalize.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

include(${CMAKE_CURRENT_LIST_DIR}/VeskLocalizePackage.cmake)
