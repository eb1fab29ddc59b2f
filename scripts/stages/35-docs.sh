#!/usr/bin/env bash
# The API reference: Doxygen over the public headers, with the README's
# "Using it from a host" as its main page (target docs, in build-docs/docs/
# html). Any Doxygen warning fails it, an undocumented public entity among
# them; the warnings are shown.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-docs"
"$root/scripts/install-deps.sh" docs

# Only the headers are read: no library, tool or test needs building.
cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_TEST=OFF \
  -DVESKLOCALIZE_TOOL=OFF -DVESKLOCALIZE_EXAMPLES=OFF \
  -DVESKLOCALIZE_INSTALL=OFF >/dev/null
if ! cmake --build "$build" --target docs; then
  echo "docs: Doxygen warned:" >&2
  sort -u "$build/docs/warnings.log" >&2
  exit 1
fi
echo "docs: $build/docs/html/index.html"
