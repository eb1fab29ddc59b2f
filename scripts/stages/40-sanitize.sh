#!/usr/bin/env bash
# The whole suite again, built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in its own build tree (build-sanitize/). Any
# report aborts the test that made it, so the stage fails with it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" core tool
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
