# Cross-builds the Windows DLLs with Debian's mingw-w64 (g++-mingw-w64-x86-64)
# and runs what it builds (test discovery, ctest) through Wine.
#
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
#   (or: cmake --preset windows)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(vesk_mingw x86_64-w64-mingw32)
# The POSIX threading flavour: GoogleTest needs std::mutex.
set(CMAKE_C_COMPILER ${vesk_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vesk_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${vesk_mingw}-windres)

# The GCC run time (libstdc++, libgcc, winpthread) is linked into each DLL
# and program, so what is built needs nothing beyond the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Libraries and headers of the target come from the mingw-w64 tree only;
# packages may also come from a prefix the caller names (an installed
# Windows build of this project, for instance).
set(CMAKE_FIND_ROOT_PATH /usr/${vesk_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Windows programs built here run under Wine on the build machine.
find_program(VESK_WINE NAMES wine64 wine)
if(VESK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_WINE})
endif()
