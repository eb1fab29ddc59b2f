#!/usr/bin/env bash
# The differential test of the two parser back ends: every localisation file
# the project keeps (the fuzz seeds, the test fixtures, the samples) and a
# batch of seeded mutations of them, each read by the native build (pugixml)
# and by the Windows build under Wine (XmlLite); what each file serves, under
# code pages 65001 and 932, must be the same, or a known difference listed in
# tests/differential/Differential.cpp (and in the README's Windows section).
#
#   scripts/differential.sh [COUNT [SEED]]
#
#   COUNT   mutated inputs (default 200); SEED picks them (default: the time,
#           printed, so that a run can be repeated)
#
# Takes vesk_differential from build/ when that build has it, else builds it
# natively in build-differential/; and for Windows in build-windows/
# (configuring it when missing). Inputs and results go to
# build-differential/. Uses WINEPREFIX if set
# (the caller keeps its server); otherwise a prefix of its own,
# build-differential/wine, whose server it stops at the end. One Wine
# process reads the whole batch. An unexplained difference fails the run and
# leaves its inputs, with both readings, in build-differential/differences/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
count="${1:-200}"
seed="${2:-$(date +%s)}"
native="build-differential"
windows="build-windows"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

"$root/scripts/install-deps.sh" tool windows >/dev/null

# The native program: from the default build (build/, which the native
# stage leaves) when it has one, else from a build of its own.
program="build/tests/vesk_differential"
if [ ! -f build/build.ninja ] ||
   ! cmake --build build -j "$jobs" --target vesk_differential >/dev/null 2>&1; then
  if [ ! -f "$native/build.ninja" ]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVESKLOCALIZE_EXAMPLES=OFF -DVESKLOCALIZE_INSTALL=OFF >/dev/null
  fi
  cmake --build "$native" -j "$jobs" --target vesk_differential
  program="$native/tests/vesk_differential"
fi
if [ ! -f "$windows/build.ninja" ]; then
  cmake --preset windows >/dev/null
fi
cmake --build "$windows" -j "$jobs" --target vesk_differential

if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$root/$native/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >/dev/null 2>&1
fi

work="$native/differential"
rm -rf "$work" "$native/differences"
mkdir -p "$work"
{ find fuzz/corpus/localize fuzz/corpus/encoding -type f
  find tests/data examples -type f -name '*.xml'; } | LC_ALL=C sort -u >"$work/kept.txt"
"$program" mutate "$seed" "$count" fuzz/localize.dict \
  "$work/mutants" @"$work/kept.txt"
{ cat "$work/kept.txt"; find "$work/mutants" -type f | LC_ALL=C sort; } >"$work/inputs.txt"

echo "differential: $(wc -l <"$work/kept.txt") kept files and $count mutants (seed $seed)"
"$program" dump "$work/native.jsonl" @"$work/inputs.txt"
wine "$windows/bin/vesk_differential.exe" dump "$work/windows.jsonl" @"$work/inputs.txt" \
  </dev/null
status=0
"$program" compare "$work/native.jsonl" "$work/windows.jsonl" \
  "$native/differences" || status=1

# The README's table is the program's own.
while IFS= read -r row; do
  if ! grep -qxF -- "$row" README.md; then
    echo "differential: the README's table of known differences lacks: $row"
    status=1
  fi
done < <("$program" known)
exit "$status"
