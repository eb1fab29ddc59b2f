#!/usr/bin/env bash
# The native build with warnings as errors, and the whole suite through ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
"$root/scripts/install-deps.sh" core tool
# The demo shares the build directory and turns the tests off there.
cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_WERROR=ON -DVESKLOCALIZE_TEST=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
