#!/usr/bin/env bash
# The Debian packages, as a user meets them: built with CPack from a build
# for /usr, checked with lintian (errors fail the stage), installed with
# apt-get, used (the consumer host built against /usr with no prefix given,
# through CMake and through pkg-config; the tool, its manual page and its
# completion), then purged again.
#
# The machine is left as it was found: the packages are purged on every
# way out of this script, whatever failed; any package apt pulled in for
# them goes too; and every file they brought must be gone afterwards. The
# stage refuses to start when a VeskLocalize package is installed already,
# since it would then replace what it cannot restore.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-packages"
consumer="$root/build-packages-consumer"
work="$build/stage"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
packages=(libvesklocalize1 libvesklocalize-dev vesklocalize-tools)

"$root/scripts/install-deps.sh" core tool packages

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Other apt users may hold the lock for a while: wait for it.
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -qq \
    -o DPkg::Lock::Timeout=600 "$@"
}
installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed
}
installed_list() {
  dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' |
    awk '$1 == "installed" { print $2 }' | sort
}

for p in "${packages[@]}"; do
  if dpkg-query -W "$p" >/dev/null 2>&1; then
    echo "packages: $p is installed already; remove it first" \
         "($sudo apt-get purge ${packages[*]})" >&2
    exit 1
  fi
done

rm -rf "$build" "$consumer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DVESKLOCALIZE_WERROR=ON \
  -DVESKLOCALIZE_TEST=OFF -DVESKLOCALIZE_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB >/dev/null)
cd "$build/packages"
debs=()
for p in "${packages[@]}"; do
  debs+=("$(ls ./"${p}"_*.deb)")
done

echo "--- lintian"
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"

mkdir -p "$work"
installed_list >"$work/before"
# Each path of the packages that is not on the machine before must be gone
# after them.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u >"$work/contents"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done <"$work/contents" >"$work/new-paths"

purge() {
  local present=()
  for p in "${packages[@]}"; do
    if dpkg-query -W "$p" >/dev/null 2>&1; then present+=("$p"); fi
  done
  if [ ${#present[@]} -gt 0 ]; then apt_get purge "${present[@]}" >/dev/null; fi
  # Whatever apt installed for them.
  local extra
  extra="$(installed_list | comm -13 "$work/before" - | tr '\n' ' ')"
  if [ -n "$extra" ]; then
    # shellcheck disable=SC2086  # one word per package
    apt_get purge $extra >/dev/null
  fi
}
trap purge EXIT

echo "--- apt-get install"
# A machine that leaves manual pages out of every package (a slim container)
# still gets this one, so that man finds it.
apt_get -o DPkg::Options::=--path-include=/usr/share/man/man1/vesklocalize.1.gz \
  install --no-install-recommends "${debs[@]}"
for p in "${packages[@]}"; do
  installed "$p" || { echo "packages: $p did not install" >&2; exit 1; }
done
for p in "${packages[@]}"; do dpkg -L "$p"; done | grep -vx '/\.' | sort -u >"$work/listed"

echo "--- a host against /usr"
env -u LD_LIBRARY_PATH -u CMAKE_PREFIX_PATH \
  cmake -S "$root/tests/consumer" -B "$consumer" -G Ninja >/dev/null
cmake --build "$consumer"
env -u LD_LIBRARY_PATH "$consumer/consumer" "$root/examples/sample-en.xml"
# shellcheck disable=SC2046  # pkg-config's words are separate arguments
env -u PKG_CONFIG_PATH c++ -std=c++17 -Wall -Wextra -Werror \
  "$root/tests/consumer/consumer.cpp" -o "$consumer/consumer-pc" \
  $(env -u PKG_CONFIG_PATH pkg-config --cflags --libs vesklocalize)
env -u LD_LIBRARY_PATH "$consumer/consumer-pc" "$root/examples/sample-en.xml"

echo "--- the tool"
version="$(cd / && env -u LD_LIBRARY_PATH /usr/bin/vesklocalize --version)"
echo "$version"
[ "$version" = "vesklocalize $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ]
manual="$(man -w vesklocalize)"
echo "man -w: $manual"
[ "$manual" = /usr/share/man/man1/vesklocalize.1.gz ]
warnings="$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "packages: man warns: $warnings" >&2; exit 1; }
bash -c 'source /usr/share/bash-completion/completions/vesklocalize &&
         complete -p vesklocalize'

echo "--- purge"
trap - EXIT
purge
left=""
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then left+=" $path"; fi
done <"$work/new-paths"
for p in "${packages[@]}"; do
  if dpkg-query -W "$p" >/dev/null 2>&1; then left+=" (package $p)"; fi
done
installed_list >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
  left+=" (installed packages: $(diff "$work/before" "$work/after" | grep '^[<>]' | tr '\n' ' '))"
fi
if [ -n "$left" ]; then
  echo "packages: left behind:$left" >&2
  exit 1
fi
# What dpkg listed is what the packages hold, so the check above saw it all.
if ! cmp -s "$work/contents" "$work/listed"; then
  echo "packages: dpkg -L and the packages' contents differ:" >&2
  diff "$work/contents" "$work/listed" >&2
  exit 1
fi
echo "packages: installed, used and purged; nothing left behind"
