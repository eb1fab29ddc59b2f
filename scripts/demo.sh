#!/usr/bin/env bash
# Sets everything up, builds the demo host and runs it against the sample
# localisation files (Japanese, then English).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" core tool
cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_TEST=OFF >/dev/null
cmake --build "$build" --target vesk_demo

for sample in "$root"/examples/sample-ja.xml "$root"/examples/sample-en.xml; do
  echo
  "$build/examples/vesk_demo" "$sample"
done
