# Cross-builds the 64-bit Windows DLLs with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix) and runs what it builds (test discovery,
# ctest) through Wine.
#
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
#   (or: cmake --preset windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(vesk_mingw x86_64-w64-mingw32)
set(vesk_wine_names wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
