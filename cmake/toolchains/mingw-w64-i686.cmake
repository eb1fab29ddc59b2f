# Cross-builds the 32-bit Windows DLLs, for 32-bit hosts, with Debian's
# mingw-w64 (g++-mingw-w64-i686-posix) and runs what it builds through
# 32-bit Wine (wine32:i386).
#
#   cmake -S . -B build-windows-x86 --toolchain cmake/toolchains/mingw-w64-i686.cmake
#   (or: cmake --preset windows-x86)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(vesk_mingw i686-w64-mingw32)
set(vesk_wine_names wine)
# 32-bit mingw-w64 unwinds with DWARF tables, which each copy of libgcc
# registers for its own module only: with libgcc linked into every DLL, an
# exception (std::bad_alloc from a load) cannot pass from a DLL to its host,
# and ends the process. So libgcc is the shared one, libgcc_s_dw2-1.dll (and
# the libwinpthread-1.dll it needs), shipped beside the DLLs; libstdc++ is
# linked in, as for x64. (x64 unwinds through the system's tables.)
set(vesk_mingw_runtime_flags "-static-libstdc++ -shared-libgcc")
set(VESK_MINGW_RUNTIME_DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
