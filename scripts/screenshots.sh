#!/usr/bin/env bash
# Runs the Win32 demo under Wine on a virtual X display, in English, in
# Japanese and with localisation off, the Find dialog open beside the main
# window, and writes docs/screenshots/{english,japanese,off}.png. The last
# two are switched to while the demo runs (English to Japanese, Japanese to
# off), through its Language menu's command: the pictures show the open
# windows changed in place.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build-windows)
#
# A script, not a test: how the texts look depends on the fonts of the
# machine. Builds the windows preset when BUILD_DIR has no demo yet.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-windows}"
out="$root/docs/screenshots"
"$root/scripts/install-deps.sh" windows screenshots >/dev/null

demo="$build/bin/vesk_win32_demo.exe"
if [ ! -f "$demo" ]; then
  (cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows)
fi

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$work/wine" wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and names it on the descriptor it is given.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1080x400x24 -nolisten tcp \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$display_fd" display_number || {
  echo "screenshots: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
}
exec {display_fd}<&-
export DISPLAY=":$display_number"

# A prefix of its own, drawing frames and captions itself (there is no
# window manager), with a Japanese font where Windows has MS UI Gothic.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS UI Gothic" \
  /d IPAGothic /f >/dev/null 2>&1
wineserver -w

mkdir -p "$out"
for shot in english:en:en japanese:en:ja off:ja:off; do
  IFS=: read -r name start lang <<<"$shot"
  WINEPATH="$(winepath -w "$build/bin")" \
    wine "$demo" --lang "$start" --switch-to "$lang" --find --quit-after 8000 \
    >/dev/null 2>&1 &
  demo_pid=$!
  sleep 5
  xwd -root -display "$DISPLAY" | convert xwd:- png:"$out/$name.png"
  wait "$demo_pid" || { echo "screenshots: the demo failed ($lang)" >&2; exit 1; }
  echo "screenshots: wrote $out/$name.png"
done
