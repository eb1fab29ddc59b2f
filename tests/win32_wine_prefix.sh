#!/usr/bin/env bash
# The Wine prefix of the Win32 read-back tests, kept apart from the one the
# rest of the suite runs in:
#
#   win32_wine_prefix.sh setup PREFIX     boot it with the null display
#                                         driver and start its server
#   win32_wine_prefix.sh cleanup PREFIX   stop its server
#
# The server is started with nothing attached, so that it holds none of
# ctest's output pipes open.
set -euo pipefail
# The servers this starts outlive the script: they must not inherit ctest's
# descriptors, or ctest waits for them.
for fd in /proc/$$/fd/*; do
  fd="${fd##*/}"
  if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
done
action="$1"
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
  setup)
    mkdir -p "$WINEPREFIX"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    # wineboot's status says little (it is not 0 on a prefix already
    # booted); the Windows folder it makes says whether there is a prefix.
    wineboot -i </dev/null >/dev/null 2>&1 || true
    [ -d "$WINEPREFIX/drive_c/windows" ] || { echo "cannot boot $WINEPREFIX" >&2; exit 1; }
    # No X display: windows exist, nothing is drawn. The processes that
    # booting started chose their driver already: restart the server and
    # start them again, from here, so that no test process starts them
    # (they would keep its output pipes open).
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
      </dev/null >/dev/null 2>&1
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1 || true
    ;;
  cleanup)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: win32_wine_prefix.sh setup|cleanup PREFIX" >&2
    exit 2
    ;;
esac
