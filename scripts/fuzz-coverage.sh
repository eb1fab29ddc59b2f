#!/usr/bin/env bash
# Which library lines the fuzz corpora reach: the fuzz targets built with
# clang's source-based coverage (-fprofile-instr-generate -fcoverage-mapping)
# as plain replay programs, each run over its seed folder (and any further
# folders given, such as a campaign's finds), then llvm-cov's reading.
#
#   scripts/fuzz-coverage.sh [DIR...]     DIR: more inputs, for every target
#
# In build-fuzz-coverage/:
#   report.txt      lines and regions per library file, all targets together
#   uncovered.txt   every library line no input reaches, file:line: source
#
# A line a file could reach but no input does means a seed or a dictionary
# entry is missing (docs/robustness.md says what was added for which).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build-fuzz-coverage"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

"$root/scripts/install-deps.sh" fuzz tool >/dev/null
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DVESKLOCALIZE_TEST=ON -DVESKLOCALIZE_EXAMPLES=OFF -DVESKLOCALIZE_MANUAL=OFF \
  -DVESKLOCALIZE_INSTALL=OFF >/dev/null
# name:seeds, as in scripts/stages/50-fuzz.sh
targets=(localize:localize text:text encoding:encoding check:localize)
if [ -d fuzz/corpus/catalogue ]; then targets+=(catalogue:catalogue); fi
names=()
for entry in "${targets[@]}"; do names+=("fuzz_${entry%%:*}"); done
cmake --build "$build" -j "$jobs" --target "${names[@]}" >/dev/null

rm -rf "$build/profiles"
mkdir -p "$build/profiles"
objects=()
for entry in "${targets[@]}"; do
  IFS=: read -r name seeds <<<"$entry"
  LLVM_PROFILE_FILE="$build/profiles/$name-%p.profraw" \
    "$build/fuzz/fuzz_$name" "fuzz/corpus/$seeds" "$@" >/dev/null
  # llvm-cov takes the first program as such, the others after -object.
  [ "${#objects[@]}" -eq 0 ] && objects+=("$build/fuzz/fuzz_$name") ||
    objects+=(-object "$build/fuzz/fuzz_$name")
done
for library in "$build"/base/libVeskBase.so "$build"/qrv/libVeskQRV.so \
               "$build"/localize/libVeskLocalize.so; do
  objects+=(-object "$library")
done
llvm-profdata-14 merge -sparse "$build"/profiles/*.profraw -o "$build/fuzz.profdata"

# The library's own sources and the checker's; not the tests, the targets or
# the system's headers.
sources=()
for folder in base qrv localize platform/posix tools/vesklocalize; do
  while IFS= read -r file; do sources+=("$file"); done < <(
    find "$root/$folder" -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
done
llvm-cov-14 report -instr-profile="$build/fuzz.profdata" "${objects[@]}" \
  "${sources[@]}" >"$build/report.txt"
llvm-cov-14 show -instr-profile="$build/fuzz.profdata" "${objects[@]}" \
  -show-line-counts "${sources[@]}" |
  awk -v root="$root/" '
    /^\/.*:$/ { file = substr($0, 1, length($0) - 1); sub(root, "", file); next }
    /^ *[0-9]+\| *0\|/ {
      split($0, cell, "|"); line = cell[1] + 0
      text = substr($0, index($0, cell[3]))
      print file ":" line ": " text
    }' >"$build/uncovered.txt"
tail -n 1 "$build/report.txt"
echo "fuzz-coverage: $(wc -l <"$build/uncovered.txt") library lines unreached;" \
  "see $build/report.txt and $build/uncovered.txt"
