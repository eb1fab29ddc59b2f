#!/usr/bin/env bash
# vesklocalize.exe on a console shows the file's texts in every script,
# whatever the process's code page: under code page 1252, Japanese reaches
# the console through its wide interface, not as "?". Redirected, the same
# command still writes bytes in the process's code page. Under Wine a
# pseudo-terminal is a console; script(1) gives the program one.
#
#   tool_console_wine.sh WINE TOOL.exe EXAMPLES_DIR
set -euo pipefail
wine="$1" tool="$2" examples="$3"
# Wine takes the ANSI code page from the locale: C.UTF-8 gives 1252.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
cd "$examples"
fail() { echo "tool_console_wine: $*" >&2; exit 1; }

# On the console. The console writes its own cursor sequences between the
# characters; only the characters are looked for.
console="$(script -qec "$wine $tool show sample-ja.xml menu File" /dev/null </dev/null \
  | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')"
case "$console" in
  *"ファイル(&F)"*) ;;
  *) fail "the console shows \"$console\", not the Japanese text" ;;
esac

# Through a pipe: bytes in code page 1252, which lacks the characters.
piped="$("$wine" "$tool" show sample-ja.xml menu File | tr -d '\r')"
[ "$piped" = "????(&F)" ] || fail "through a pipe: \"$piped\""
echo "console: Japanese shown; pipe: code page 1252 bytes"
