#!/usr/bin/env bash
# Builds the benchmarks and runs all of them side by side: Initialize against
# the floor (pugixml + std::unordered_map) for time and peak memory, the
# compiled catalogue against the peers' compiled files (gettext .mo, Qt .qm,
# ICU .res) from the same texts, and the lookups against
# std::unordered_map::find and glibc's dgettext, and times `vesklocalize
# dump` and `vesklocalize compile` on the same files. Prints a
# table of ratios against the goals, and writes docs/benchmarks.md with the
# machine it ran on and the load plot docs/benchmarks-load.svg.
#
#   scripts/bench.sh [--smoke] [--repeats N] [--no-docs]
#
# --smoke runs tiny corpora briefly, to check that every benchmark works
# (CI does this); it measures nothing and leaves docs/ alone. A full run
# takes a few minutes and about 1 GiB of disk for the corpora, in
# build-bench/bench-data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"

"$root/scripts/install-deps.sh" tool bench

jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESKLOCALIZE_BENCH=ON -DVESKLOCALIZE_TEST=OFF -DVESKLOCALIZE_EXAMPLES=OFF \
  -DVESKLOCALIZE_INSTALL=OFF -DVESKLOCALIZE_TOOL=ON -DVESKLOCALIZE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target vesk_bench vesk_bench_gen vesk_bench_load vesklocalize

python3 "$root/bench/run.py" --build "$build" "$@"
