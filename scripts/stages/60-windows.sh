#!/usr/bin/env bash
# The Windows DLLs, 64-bit (preset windows) and 32-bit (preset windows-x86):
# each cross-built with mingw-w64 and its whole suite run under Wine (the
# 32-bit one under 32-bit Wine, wine32:i386); then each Windows zip (CPack)
# unpacked into a scratch folder, and the consumer hosts (a console one, a
# Win32 one with a dialog) cross-built against that zip alone and run under
# Wine with the zip's vesklocalize.exe.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

"$root/scripts/install-deps.sh" windows tool >/dev/null

# One quiet Wine prefix for the run, booted once; 32-bit programs run in it
# through WoW64. The server stays up for the whole stage, started with no
# output attached: Wine's helper processes would otherwise hold ctest's
# output pipes open.
export WINEPREFIX="$root/build-windows-wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

cd "$root"
# preset:toolchain:zip-suffix (Wine runs 64 and 32-bit programs alike)
for target in windows:x86_64:win64 windows-x86:i686:win32; do
  IFS=: read -r preset arch suffix <<<"$target"
  build="$root/build-$preset"
  zip="$root/build-$preset-zip"
  consumer="$root/build-$preset-consumer"
  echo "--- $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = windows ]; then
    # Both parser back ends over the kept files and a small batch of
    # mutations, in the Wine prefix above. The batch is new with every
    # commit but the same for one commit, so a stage that failed fails
    # again when rerun (scripts/differential.sh with a time seed, or
    # VESK_DIFFERENTIAL_SEED, runs other batches).
    commit="$(git -C "$root" rev-parse --short=7 HEAD 2>/dev/null || echo 0)"
    "$root/scripts/differential.sh" "${VESK_DIFFERENTIAL_COUNT:-300}" \
      "${VESK_DIFFERENTIAL_SEED:-$((16#$commit))}"
  fi

  rm -rf "$zip" "$consumer" "$build/packages"
  (cd "$build" && cpack -G ZIP >/dev/null)
  mkdir -p "$zip"
  (cd "$zip" && cmake -E tar xf "$build"/packages/VeskLocalize-*-"$suffix".zip)
  unpacked="$(echo "$zip"/VeskLocalize-*-"$suffix")"
  for f in bin/VeskBase.dll bin/VeskQRV.dll bin/VeskLocalize.dll bin/vesklocalize.exe \
           bin/VeskLocalizeWin32.dll lib/libVeskLocalizeWin32.dll.a \
           include/VeskLocalize/VeskLocalizeWin32.h \
           lib/libVeskLocalize.dll.a include/VeskLocalize/VeskLocalize.h \
           lib/cmake/VeskLocalize/VeskLocalizeConfig.cmake LICENSE README.txt; do
    [ -e "$unpacked/$f" ] || { echo "windows: the $suffix zip lacks $f" >&2; exit 1; }
  done
  cmake -S "$root/tests/consumer" -B "$consumer" -G Ninja \
    --toolchain "$root/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DCMAKE_PREFIX_PATH="$unpacked" >/dev/null
  cmake --build "$consumer"

  # The host finds the DLLs through the Windows search path; the tool runs
  # from the zip's bin/.
  WINEPATH="$(winepath -w "$unpacked/bin")" \
    wine "$consumer/consumer.exe" "$(winepath -w "$root/examples/sample-en.xml")"
  wine "$unpacked/bin/vesklocalize.exe" --version

  # The Win32 host opens a dialog, so it runs where the read-back tests ran:
  # in their prefix, with the null display driver, whose server stops after.
  win32_prefix="$build/tests/win32-wine"
  "$root/tests/win32_wine_prefix.sh" setup "$win32_prefix"
  WINEPREFIX="$win32_prefix" WINEPATH="$(winepath -w "$unpacked/bin")" \
    wine "$consumer/consumer_win32.exe" "$(winepath -w "$root/examples/sample-en.xml")" \
    || { "$root/tests/win32_wine_prefix.sh" cleanup "$win32_prefix"; exit 1; }
  "$root/tests/win32_wine_prefix.sh" cleanup "$win32_prefix"
done
