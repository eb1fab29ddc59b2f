#!/usr/bin/env bash
# Sets everything up, builds the demo host and runs it against the sample
# localisation files (Japanese, then English), then runs it under code page
# 932 on a Shift_JIS copy of the Japanese one, its output converted back for
# the terminal. It builds the translators' tool too, as
# build/tools/vesklocalize/vesklocalize.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" core tool
cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_TEST=OFF >/dev/null
cmake --build "$build" --target vesk_demo vesklocalize

for sample in "$root"/examples/sample-ja.xml "$root"/examples/sample-en.xml; do
  echo
  "$build/examples/vesk_demo" "$sample"
done

# The same Japanese texts from a Shift_JIS file, for a host under code page
# 932; iconv shows its Shift_JIS output on a UTF-8 terminal.
sjis="$build/examples/sample-ja-sjis.xml"
sed '1s/encoding="UTF-8"/encoding="Shift_JIS"/' "$root/examples/sample-ja.xml" |
  iconv -f UTF-8 -t CP932 >"$sjis"
echo
"$build/examples/vesk_demo" --code-page 932 "$sjis" | iconv -f CP932 -t UTF-8

echo
echo "The tool is $build/tools/vesklocalize/vesklocalize; try:"
echo "  $build/tools/vesklocalize/vesklocalize check $root/examples/sample-en.xml"
