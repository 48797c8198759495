#!/usr/bin/env bash
# Cross-builds the static libraries that the framework's image decoding needs
# on Windows (libpng and libjpeg-turbo), from Debian's source packages, into
# PREFIX. zlib comes from Debian's libz-mingw-w64-dev. Does nothing when
# PREFIX already holds both libraries.
#
# usage: build-deps.sh WORK_FOLDER PREFIX JOBS
set -euo pipefail

work=$1
prefix=$2
jobs=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../../cmake/toolchains/x86_64-w64-mingw32.cmake

if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
  exit 0
fi

mkdir -p "$work"
cd "$work"

# Unpacks a Debian source package once, into a folder of its own.
unpack() {
  local package=$1
  if [ ! -d "$package" ]; then
    mkdir -p "$package.tmp"
    (cd "$package.tmp" && apt-get source -q "$package" >/dev/null 2>&1)
    mv "$package.tmp" "$package"
  fi
  find "$work/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build() {
  local source=$1 name=$2
  shift 2
  cmake -S "$source" -B "build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -Wno-dev "$@" >/dev/null
  cmake --build "build-$name" -j "$jobs" >/dev/null
  cmake --install "build-$name" >/dev/null
}

jpeg_source=$(unpack libjpeg-turbo)
build "$jpeg_source" jpeg \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# The framework reads libjpeg's internal declarations too, as Debian's
# libjpeg-dev ships them.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

build "$(unpack libpng1.6)" png \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib
