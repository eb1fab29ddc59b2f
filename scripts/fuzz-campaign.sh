#!/usr/bin/env bash
# A long fuzz campaign: each target in turn, under libFuzzer's fork mode with
# a few workers, until it has run a set number of inputs or a set time has
# passed, whichever comes first. Nothing here is part of CI.
#
#   scripts/fuzz-campaign.sh [TARGET...]      (default: every target)
#
#   VESK_CAMPAIGN_BUILD     build folder (default build-campaign; a folder of
#                           its own, so rebuilding build-fuzz cannot swap the
#                           binaries under a running campaign)
#   VESK_CAMPAIGN_WORKERS   fuzzing processes at a time (default 4)
#   VESK_CAMPAIGN_RUNS      inputs per target (default 10000000)
#   VESK_CAMPAIGN_SECONDS   time limit per target (default 3600)
#
# For each target NAME, in the build folder:
#   campaign/NAME/          inputs the campaign found (seeds are not copied)
#   campaign/NAME.log       libFuzzer's log
#   campaign/NAME-before.txt, NAME-after.txt
#                           cov:/ft: of the seed corpus alone, and of the
#                           seeds with the new inputs (one plain pass each)
#   campaign/crashes/       crashes, timeouts and out-of-memory inputs
#
# Crashes do not stop the campaign. To keep what it found, minimise it into
# the seed folder, which adds only inputs that reach something new:
#   build-campaign/fuzz/fuzz_NAME -merge=1 fuzz/corpus/SEEDS build-campaign/campaign/NAME
# (SEEDS is NAME, but fuzz_check reads fuzz_localize's seeds.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/${VESK_CAMPAIGN_BUILD:-build-campaign}"
workers="${VESK_CAMPAIGN_WORKERS:-4}"
runs="${VESK_CAMPAIGN_RUNS:-10000000}"
seconds="${VESK_CAMPAIGN_SECONDS:-3600}"

# name:max_len:seeds, as in scripts/stages/50-fuzz.sh
all=(localize:8192:localize text:512:text encoding:4096:encoding check:8192:localize
     catalogue:4096:catalogue)
if [ "$#" -eq 0 ]; then
  set -- "${all[@]%%:*}"
fi

"$root/scripts/install-deps.sh" fuzz >/dev/null
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$workers" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
out="$build/campaign"
mkdir -p "$out/crashes"

# The cov:/ft: line of one plain pass over the given folders.
coverage() {
  local name="$1"
  shift
  "$build/fuzz/fuzz_$name" -runs=0 "$@" 2>&1 | grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' | tail -n 1
}

for name in "$@"; do
  max_len=""
  for entry in "${all[@]}"; do
    IFS=: read -r known length folder <<<"$entry"
    [ "$known" = "$name" ] && max_len="$length" && seeds="$folder"
  done
  [ -n "$max_len" ] || { echo "fuzz-campaign: no target named '$name'" >&2; exit 2; }
  work="$out/$name"
  mkdir -p "$work"
  coverage "$name" "fuzz/corpus/$seeds" >"$out/$name-before.txt"
  echo "fuzz_$name: up to $runs inputs or $seconds s, $workers workers ($(date -u +%H:%M) UTC)"
  "$build/fuzz/fuzz_$name" -fork="$workers" -runs="$runs" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -dict="fuzz/$seeds.dict" -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$out/crashes/$name-" \
    "$work" "fuzz/corpus/$seeds" >"$out/$name.log" 2>&1 || true
  coverage "$name" "fuzz/corpus/$seeds" "$work" >"$out/$name-after.txt"
  echo "  ran:    $(grep -E '^#[0-9]+:' "$out/$name.log" | tail -n 1)"
  echo "  before: $(cat "$out/$name-before.txt")"
  echo "  after:  $(cat "$out/$name-after.txt")"
  echo "  found:  $(find "$out/crashes" -name "$name-*" | wc -l) crash/timeout/oom inputs"
done
