#!/usr/bin/env bash
# The whole ctest suite under valgrind memcheck: a memory error, or a block
# definitely or indirectly lost, fails the stage. Reuses the native build
# (build/), configuring and building it first when needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" core tool leaks
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_WERROR=ON
fi
cmake --build "$build"

logs="$build/Testing/Temporary"
rm -f "$logs"/MemoryChecker.*.log
if ctest -S "$root/scripts/leaks.cmake" -DSOURCE="$root" -DBUILD="$build" \
     -DJOBS="$jobs"; then
  exit 0
fi
# Show what valgrind said about each test that it flagged.
for log in "$logs"/MemoryChecker.*.log; do
  [ -f "$log" ] || continue
  if grep -qE "ERROR SUMMARY: [1-9]|(definitely|indirectly) lost in" "$log"; then
    echo "--- $(grep -m1 -o 'Command: .*' "$log")"
    grep -E -A24 "^==[0-9]+== [A-Z].*(Invalid|uninitialised|Mismatched|definitely lost in|indirectly lost in)" "$log" | head -n 60
  fi
done
exit 1
