#!/usr/bin/env bash
# The Windows DLLs: cross-built with mingw-w64, the whole suite run under
# Wine; then the Windows zip (CPack) unpacked into a scratch folder, and the
# consumer host cross-built against it alone and run under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
build="$root/build-windows"
prefix="$root/build-windows-zip"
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

# The Windows zip, unpacked into a scratch folder: a host built against it
# alone, and run under Wine.
rm -rf "$prefix" "$consumer" "$build/packages"
(cd "$build" && cpack -G ZIP >/dev/null)
mkdir -p "$prefix"
(cd "$prefix" && cmake -E tar xf "$build"/packages/VeskLocalize-*-win64.zip)
unpacked="$(echo "$prefix"/VeskLocalize-*-win64)"
for f in bin/VeskBase.dll bin/VeskQRV.dll bin/VeskLocalize.dll bin/vesklocalize.exe \
         lib/libVeskLocalize.dll.a include/VeskLocalize/VeskLocalize.h \
         lib/cmake/VeskLocalize/VeskLocalizeConfig.cmake LICENSE README.txt; do
  [ -e "$unpacked/$f" ] || { echo "windows: the zip lacks $f" >&2; exit 1; }
done
cmake -S "$root/tests/consumer" -B "$consumer" -G Ninja \
  --toolchain "$toolchain" -DCMAKE_PREFIX_PATH="$unpacked"
cmake --build "$consumer"

# The host finds the DLLs through the Windows search path; the tool runs
# from the zip's bin/.
WINEPATH="$(winepath -w "$unpacked/bin")" \
  wine "$consumer/consumer.exe" "$(winepath -w "$root/examples/sample-en.xml")"
wine "$unpacked/bin/vesklocalize.exe" --version
