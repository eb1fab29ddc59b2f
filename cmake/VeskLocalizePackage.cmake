# Packages, through CPack, from the install components of
# VeskLocalizeInstall.cmake:
#
#   Debian (cpack -G DEB, in a build configured with CMAKE_INSTALL_PREFIX=/usr):
#     libvesklocalize1     runtime: the three shared libraries
#     libvesklocalize-dev  dev: headers, CMake package, .pc, .so links
#     vesklocalize-tools   tools: vesklocalize, its manual page, completion
#   Windows (cpack -G ZIP, in the windows or windows-x86 build): one zip of
#     bin/ (DLLs, vesklocalize.exe), lib/ (import libraries, CMake package),
#     include/, LICENSE, README.txt and licenses/.
#
# scripts/stages/65-packages.sh builds, installs and removes the Debian
# packages; scripts/stages/60-windows.sh builds a host against the zip.

set(CPACK_PACKAGE_NAME vesklocalize)
set(CPACK_PACKAGE_VENDOR "The VeskLocalize authors")
set(VESKLOCALIZE_PACKAGE_CONTACT "VeskLocalize maintainers <vesklocalize@example.org>"
    CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_CONTACT "${VESKLOCALIZE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  # The licence, a short README and the notices of what mingw-w64 links in,
  # at the top of the zip.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows-zip-README.txt
    DESTINATION . RENAME README.txt COMPONENT runtime)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(vesk_mingw_arch i686)
    else()
      set(vesk_mingw_arch x86-64)
    endif()
    foreach(notice
        mingw-w64-common:mingw-w64
        gcc-mingw-w64-${vesk_mingw_arch}-posix-runtime:gcc-runtime)
      string(REPLACE ":" ";" notice "${notice}")
      list(GET notice 0 vesk_doc_package)
      list(GET notice 1 vesk_doc_name)
      set(vesk_doc /usr/share/doc/${vesk_doc_package}/copyright)
      if(EXISTS ${vesk_doc})
        install(FILES ${vesk_doc} DESTINATION licenses
          RENAME ${vesk_doc_name}.txt COMPONENT runtime)
      endif()
    endforeach()
  endif()
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_PACKAGE_FILE_NAME
      "VeskLocalize-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The tool's dependencies on this project's own libraries are found in the
  # build tree, and named by hand below (libvesklocalize1 of this version).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${PROJECT_BINARY_DIR}/base ${PROJECT_BINARY_DIR}/qrv
      ${PROJECT_BINARY_DIR}/localize)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
  set(vesk_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  set(CPACK_COMPONENTS_ALL runtime dev tools)

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvesklocalize${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
      "run-time user interface localisation for desktop hosts - libraries
VeskLocalize switches the texts of a native desktop application's user
interface to another language at run time, from XML localisation files.
.
This package holds the shared libraries VeskBase, VeskQRV and VeskLocalize.")

  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvesklocalize-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
      "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${vesk_deb_version})")
  set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS vesklocalize-tools)
  set(CPACK_COMPONENT_DEV_DESCRIPTION
      "run-time user interface localisation for desktop hosts - development files
VeskLocalize switches the texts of a native desktop application's user
interface to another language at run time, from XML localisation files.
.
This package holds the C++17 headers, the CMake package
(find_package(VeskLocalize)) and the pkg-config file.")

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vesklocalize-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
      "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${vesk_deb_version})")
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION
      "run-time user interface localisation for desktop hosts - translators' tool
VeskLocalize switches the texts of a native desktop application's user
interface to another language at run time, from XML localisation files.
.
This package holds vesklocalize, which checks localisation files against
what the library reads from them, and shows, dumps and compares what it
serves.")

  # The libraries' package runs ldconfig when it comes and goes.
  set(vesk_deb_dir ${PROJECT_BINARY_DIR}/debian)
  file(WRITE ${vesk_deb_dir}/runtime/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${vesk_deb_dir}/runtime/triggers)

  # Every Debian package carries its copyright and changelog.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-copyright.in
    ${vesk_deb_dir}/copyright @ONLY)
  # (SOURCE_DATE_EPOCH, when set, fixes the date.)
  string(TIMESTAMP vesk_deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${vesk_deb_dir}/changelog.Debian
"vesklocalize (${vesk_deb_version}) unstable; urgency=medium

  * Packaged from the VeskLocalize sources, version ${PROJECT_VERSION}.

 -- ${VESKLOCALIZE_PACKAGE_CONTACT}  ${vesk_deb_date}
")
  find_program(VESK_GZIP gzip REQUIRED)
  execute_process(
    COMMAND ${VESK_GZIP} -9nf ${vesk_deb_dir}/changelog.Debian
    RESULT_VARIABLE vesk_gzip_result)
  if(NOT vesk_gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${vesk_deb_dir}/changelog.Debian")
  endif()
  foreach(component runtime dev tools)
    string(TOUPPER ${component} vesk_upper)
    set(vesk_package ${CPACK_DEBIAN_${vesk_upper}_PACKAGE_NAME})
    install(FILES ${vesk_deb_dir}/copyright ${vesk_deb_dir}/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${vesk_package}
      COMPONENT ${component}
      EXCLUDE_FROM_ALL)
  endforeach()
endif()

include(CPack)
