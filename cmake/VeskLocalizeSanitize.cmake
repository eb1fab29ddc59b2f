# Instrumented builds, for every target added after this file:
#
#   VESKLOCALIZE_SANITIZE  AddressSanitizer (with LeakSanitizer) and
#                          UndefinedBehaviorSanitizer; any report fails the
#                          program, so a ctest run fails with it.
#   VESKLOCALIZE_FUZZ      the same sanitizers plus libFuzzer's coverage
#                          instrumentation; needs clang. The fuzz targets are
#                          then linked against libFuzzer instead of the
#                          replay main.
#   VESKLOCALIZE_COVERAGE  GCC's line and branch counting (--coverage), for
#                          gcovr: scripts/stages/45-coverage.sh.

if(VESKLOCALIZE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VESKLOCALIZE_FUZZ needs clang (libFuzzer); "
                      "configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(VESKLOCALIZE_SANITIZE OR VESKLOCALIZE_FUZZ)
  if(MSVC)
    message(FATAL_ERROR "the sanitizer builds are for GCC and clang")
  endif()
  set(vesk_sanitizers address,undefined)
  if(VESKLOCALIZE_FUZZ)
    set(vesk_sanitizers fuzzer-no-link,${vesk_sanitizers})
  endif()
  add_compile_options(-fsanitize=${vesk_sanitizers} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VESKLOCALIZE_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "VESKLOCALIZE_COVERAGE counts with GCC's --coverage (gcovr)")
  endif()
  add_compile_options(--coverage)
  add_link_options(--coverage)
endif()
