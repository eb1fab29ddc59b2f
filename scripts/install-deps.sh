#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
#
#   scripts/install-deps.sh [GROUP...]
#
# Groups: core (always), tool, leaks, packages, docs, bench, fuzz, coverage,
# windows, screenshots. With no group, every group is installed. Needs root
# (or sudo) only when something is missing.
set -euo pipefail

declare -A groups=(
  [core]="g++ cmake ninja-build pkg-config libpugixml-dev libgtest-dev libgmock-dev libxxhash-dev"
  [tool]="libcli11-dev nlohmann-json3-dev pandoc libgettextpo-dev gettext translate-toolkit libxml2-utils locales"
  [leaks]="valgrind"
  [packages]="dpkg-dev lintian man-db file binutils"
  [docs]="doxygen"
  [bench]="libbenchmark-dev gettext gnuplot-nox python3 qt6-base-dev qt6-l10n-tools libicu-dev icu-devtools"
  [fuzz]="clang libclang-rt-14-dev llvm-14"
  [coverage]="gcovr python3"
  [windows]="g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64 wine32:i386 fonts-dejavu-core bsdutils"
  [screenshots]="xvfb x11-apps imagemagick fonts-ipafont-gothic"
)
all_groups="core tool leaks packages docs bench fuzz coverage windows screenshots"

wanted=(core)
if [ $# -eq 0 ]; then
  read -r -a wanted <<<"$all_groups"
else
  for g in "$@"; do
    [ -n "${groups[$g]+x}" ] || { echo "install-deps: unknown group '$g' (groups: $all_groups)" >&2; exit 2; }
    [[ " ${wanted[*]} " == *" $g "* ]] || wanted+=("$g")
  done
fi

packages=()
for g in "${wanted[@]}"; do
  for p in ${groups[$g]}; do packages+=("$p"); done
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present (${wanted[*]})"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (32-bit Wine, wine32:i386) needs that
# architecture enabled before the package lists are read.
for p in "${missing[@]}"; do
  case "$p" in
    *:*)
      arch="${p##*:}"
      if [ "$arch" != "$(dpkg --print-architecture)" ] &&
         ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        $sudo dpkg --add-architecture "$arch"
      fi
      ;;
  esac
done
# Other apt users may hold the lock for a while: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$sudo "${apt[@]}" update -qq
$sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
