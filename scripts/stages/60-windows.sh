#!/usr/bin/env bash
# The Windows DLLs: cross-built with mingw-w64, the whole suite run under
# Wine; then the Windows package installed into a scratch prefix, and the
# consumer host cross-built against it and run under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
build="$root/build-windows"
prefix="$root/build-windows-install"
consumer="$root/build-windows-consumer"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"

"$root/scripts/install-deps.sh" windows tool >/dev/null

# One quiet Wine prefix for the run, booted once. The server stays up for the
# whole stage, started with no output attached: Wine's helper processes
# would otherwise hold ctest's output pipes open.
export WINEPREFIX="$root/build-windows-wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

# Both parser back ends over the kept files and a small fresh batch of
# mutations, in the Wine prefix above.
"$root/scripts/differential.sh" "${VESK_DIFFERENTIAL_COUNT:-300}"

rm -rf "$prefix" "$consumer"
cmake --install "$build" --prefix "$prefix"
cmake -S "$root/tests/consumer" -B "$consumer" -G Ninja \
  --toolchain "$toolchain" -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$consumer"

# The host finds the installed DLLs through the Windows search path.
WINEPATH="$(winepath -w "$prefix/bin")" \
  wine "$consumer/consumer.exe" "$(winepath -w "$root/examples/sample-en.xml")"
