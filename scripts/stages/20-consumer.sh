#!/usr/bin/env bash
# Installs the native build into a scratch prefix, then builds the consumer
# project against it twice, as hosts do: through CMake with no C++ standard
# set, and with nothing but pkg-config as C++17. Both run with
# LD_LIBRARY_PATH unset: the host finds libVeskLocalize through its own run
# path, and each library finds its siblings through its $ORIGIN run path.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
prefix="$root/build-install"
out="$root/build-consumer"
sample="$root/examples/sample-en.xml"
"$root/scripts/install-deps.sh" core tool
rm -rf "$prefix" "$out"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVESKLOCALIZE_WERROR=ON
fi
cmake --build "$build"
cmake --install "$build" --prefix "$prefix"

cmake -S "$root/tests/consumer" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$out"
env -u LD_LIBRARY_PATH "$out/consumer" "$sample"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # pkg-config's words are separate arguments
c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror \
  "$root/tests/consumer/consumer.cpp" -o "$out/consumer-pc" \
  $(pkg-config --cflags --libs vesklocalize) \
  -Wl,-rpath,"$(pkg-config --variable=libdir vesklocalize)"
env -u LD_LIBRARY_PATH "$out/consumer-pc" "$sample"

# The installed tool, too, runs from the install tree alone.
env -u LD_LIBRARY_PATH "$prefix/bin/vesklocalize" --version
