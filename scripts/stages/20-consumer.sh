#!/usr/bin/env bash
# Installs the native build into a scratch prefix, then builds and runs the
# consumer project against it, through CMake and through pkg-config.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
prefix="$root/build-install"
rm -rf "$prefix" "$root/build-consumer"
cmake --install "$build" --prefix "$prefix"
cmake -S "$root/test/consumer" -B "$root/build-consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$root/build-consumer"
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" \
  "$root/build-consumer/consumer" "$root/examples/sample-en.xml"

# The same host, built with nothing but pkg-config.
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
  c++ -std=c++20 "$root/test/consumer/consumer.cpp" -o "$root/build-consumer/consumer-pc" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vesklocalize)
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" \
  "$root/build-consumer/consumer-pc" "$root/examples/sample-en.xml"
