# What the mingw-w64 toolchain files share; each sets vesk_mingw (the target
# triplet) and CMAKE_SYSTEM_PROCESSOR, then includes this file.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX threading flavour: GoogleTest needs std::mutex.
set(CMAKE_C_COMPILER ${vesk_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vesk_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${vesk_mingw}-windres)

# How the GCC run time is linked: by default (-static) into each DLL and
# program, so that what is built needs nothing beyond the system's DLLs. A
# toolchain whose exceptions cannot cross a DLL boundary that way names the
# run-time DLLs it links instead (VESK_MINGW_RUNTIME_DLLS); the build copies
# them beside its programs and installs them with the libraries.
if(NOT DEFINED vesk_mingw_runtime_flags)
  set(vesk_mingw_runtime_flags "-static")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${vesk_mingw_runtime_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${vesk_mingw_runtime_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${vesk_mingw_runtime_flags}")

# Libraries and headers of the target come from the mingw-w64 tree only;
# packages may also come from a prefix the caller names (an installed
# Windows build of this project, for instance).
set(CMAKE_FIND_ROOT_PATH /usr/${vesk_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Windows programs built here run under Wine on the build machine (named by
# the including file: wine64 for x64, wine for 32-bit programs).
find_program(VESK_WINE NAMES ${vesk_wine_names})
if(VESK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_WINE})
endif()
