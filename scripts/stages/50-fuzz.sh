#!/usr/bin/env bash
# The fuzz targets under libFuzzer, AddressSanitizer and UBSan (clang), in
# build-fuzz/: each replays its seed corpus, then fuzzes for a bounded time.
#
#   VESK_FUZZ_SECONDS   seconds per target (default 60)
#
# New inputs collect in build-fuzz/corpus-work/NAME/; a crash is saved as
# build-fuzz/crashes/NAME-crash-* and fails the stage. To keep a crash as a
# regression, fix it and copy the file into fuzz/corpus/NAME/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" fuzz tool
seconds="${VESK_FUZZ_SECONDS:-60}"
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
build="$root/build-fuzz"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz

# name:max_len:seeds (the text rules look at short texts; files may be
# longer). The seeds folder and dictionary are fuzz/corpus/SEEDS and
# fuzz/SEEDS.dict: the checker reads the library's files.
targets=(localize:8192:localize text:512:text encoding:4096:encoding check:8192:localize
         catalogue:4096:catalogue)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/crashes"
failed=0
for entry in "${targets[@]}"; do
  IFS=: read -r name max_len seeds <<<"$entry"
  work="$build/corpus-work/$name"
  log="$build/fuzz-$name.log"
  mkdir -p "$work"
  echo "fuzz_$name: ${seconds} s"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len="$max_len" -dict="fuzz/$seeds.dict" \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
      "$work" "fuzz/corpus/$seeds" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log"
  else
    failed=1
    echo "fuzz_$name FAILED; the end of $log:"
    tail -n 60 "$log"
  fi
done
exit "$failed"
