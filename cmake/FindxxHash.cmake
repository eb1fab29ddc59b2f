# FindxxHash: the xxHash header, for a package that installs no CMake file of
# its own (Debian's libxxhash-dev). Looks, in this order, under xxHash_ROOT
# (variable or environment), CMAKE_PREFIX_PATH, the directory pkg-config's
# libxxhash names, and the system's include directories.
#
# Gives xxHash_FOUND, xxHash_INCLUDE_DIR, xxHash_VERSION and the target
# xxHash::xxhash (its header only: VeskLocalize inlines the hash).
#
# A cross build finds the header in the target's tree first; failing that it
# takes the build machine's, which is plain C and the same for every target,
# through a folder that holds only that header (never the build machine's
# whole include directory, whose C headers are not the target's).

if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PC_xxHash QUIET libxxhash)
  endif()
endif()

find_path(xxHash_INCLUDE_DIR xxhash.h
  HINTS ${PC_xxHash_INCLUDEDIR} ${PC_xxHash_INCLUDE_DIRS}
  PATH_SUFFIXES include)

if(NOT xxHash_INCLUDE_DIR AND CMAKE_CROSSCOMPILING)
  find_path(xxHash_HOST_INCLUDE_DIR xxhash.h PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(xxHash_HOST_INCLUDE_DIR)
    set(vesk_xxhash_folder ${CMAKE_BINARY_DIR}/host-headers-xxhash)
    file(MAKE_DIRECTORY ${vesk_xxhash_folder})
    file(CREATE_LINK ${xxHash_HOST_INCLUDE_DIR}/xxhash.h
         ${vesk_xxhash_folder}/xxhash.h SYMBOLIC)
    set(xxHash_INCLUDE_DIR ${vesk_xxhash_folder} CACHE PATH
        "xxHash header for the cross build" FORCE)
  endif()
endif()

if(xxHash_INCLUDE_DIR AND EXISTS ${xxHash_INCLUDE_DIR}/xxhash.h)
  file(STRINGS ${xxHash_INCLUDE_DIR}/xxhash.h vesk_xxhash_version_lines
       REGEX "^#define XXH_VERSION_(MAJOR|MINOR|RELEASE) +[0-9]+")
  foreach(part MAJOR MINOR RELEASE)
    string(REGEX REPLACE ".*XXH_VERSION_${part} +([0-9]+).*" "\\1"
           vesk_xxhash_${part} "${vesk_xxhash_version_lines}")
  endforeach()
  set(xxHash_VERSION
      ${vesk_xxhash_MAJOR}.${vesk_xxhash_MINOR}.${vesk_xxhash_RELEASE})
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(xxHash
  REQUIRED_VARS xxHash_INCLUDE_DIR
  VERSION_VAR xxHash_VERSION)

if(xxHash_FOUND AND NOT TARGET xxHash::xxhash)
  add_library(xxHash::xxhash INTERFACE IMPORTED)
  set_target_properties(xxHash::xxhash PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${xxHash_INCLUDE_DIR})
endif()
mark_as_advanced(xxHash_INCLUDE_DIR xxHash_HOST_INCLUDE_DIR)
