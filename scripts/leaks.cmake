# Runs every test of a configured build tree under valgrind memcheck and
# fails when a test fails, or valgrind finds a memory error or a block that
# is definitely or indirectly lost. Called by scripts/stages/30-leaks.sh:
#
#   ctest -S scripts/leaks.cmake -DSOURCE=<tree> -DBUILD=<build> -DJOBS=<n>
#
# A test that cannot run under valgrind (one that runs a script rather than
# a program of ours, or one that replaces the allocator to make it fail)
# opts out with the ctest label "no-memcheck".

set(CTEST_SOURCE_DIRECTORY "${SOURCE}")
set(CTEST_BINARY_DIRECTORY "${BUILD}")
set(CTEST_SITE "local")
set(CTEST_BUILD_NAME "leaks")
find_program(CTEST_MEMORYCHECK_COMMAND valgrind REQUIRED)
set(CTEST_MEMORYCHECK_TYPE Valgrind)
set(CTEST_MEMORYCHECK_COMMAND_OPTIONS
  "--suppressions=${CMAKE_CURRENT_LIST_DIR}/valgrind.supp --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect --num-callers=40")

ctest_start(Experimental QUIET)
ctest_memcheck(
  QUIET
  PARALLEL_LEVEL ${JOBS}
  EXCLUDE_LABEL "no-memcheck"
  RETURN_VALUE failed  # nonzero when a test failed
  DEFECT_COUNT defects)
if(NOT failed EQUAL 0 OR defects GREATER 0)
  message(FATAL_ERROR "memcheck: ${defects} defect(s); a test failed: ${failed}")
endif()
message("memcheck: no defects, every test passed")
