#!/usr/bin/env bash
# Cross-builds the static libraries that the framework's image decoding needs
# on Windows (libpng and libjpeg-turbo), from Debian's source packages, into
# PREFIX. zlib comes from Debian's libz-mingw-w64-dev. Does nothing when
# PREFIX already holds both libraries.
#
# usage: build-deps.sh WORK_FOLDER PREFIX [JOBS]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 WORK_FOLDER PREFIX [JOBS]" >&2
  exit 2
fi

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

# The unpacked source tree of a package, if there is one.
source_folder() {
  if [ -d "$work/$1" ]; then
    find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
  fi
}

# Unpacks a Debian source package once, into a folder of its own.
unpack() {
  local package=$1
  if [ -z "$(source_folder "$package")" ]; then
    # Every version the archive lists, newest first: an index can name a
    # version that its pool does not hold yet.
    local version fetched=0
    for version in $(apt-cache showsrc --only-source "$package" | awk '/^Version:/ { print $2 }' |
                     sort -r -V); do
      rm -rf "$package.tmp"
      mkdir -p "$package.tmp"
      if (cd "$package.tmp" && apt-get source -q "$package=$version" >/dev/null 2>&1); then
        fetched=1
        break
      fi
    done
    if [ $fetched -eq 0 ]; then
      echo "build-deps: cannot fetch the source package $package" >&2
      exit 1
    fi
    rm -rf "$package"
    mv "$package.tmp" "$package"
  fi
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

unpack libjpeg-turbo
jpeg_source=$(source_folder libjpeg-turbo)
build "$jpeg_source" jpeg \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# The framework reads libjpeg's internal declarations too, as Debian's
# libjpeg-dev ships them.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

unpack libpng1.6
build "$(source_folder libpng1.6)" png \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib
