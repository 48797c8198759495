#!/usr/bin/env bash
# Cross-builds both plug-in DLLs and the Windows test host with Debian's
# mingw-w64, then runs the test host under Wine in a private prefix.
#
# The build goes to $MQRV_WINDOWS_BUILD_DIR (default build-windows).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/windows/setup.sh

build=${MQRV_WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${MQRV_JOBS:-$(nproc)}

# Debian's framework package, which find_package does not look for in the
# host's folders when cross-compiling.
juce_dir=$(find /usr/lib/*/cmake -maxdepth 1 -type d -name 'JUCE-*' | sort | tail -n 1)
if [ -z "$juce_dir" ]; then
  echo "windows test: no JUCE CMake package found" >&2
  exit 1
fi

bash tools/windows/build-deps.sh "$build/deps" "$build/deps/prefix" "$jobs"

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DJUCE_DIR="$juce_dir" \
  -DMQRV_WINDOWS_DEPS_PREFIX="$build/deps/prefix" \
  -DMQRV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

# A fresh Wine prefix for every run, started with the display it runs under:
# a prefix first started without a display makes the framework fail in DXGI
# once a display is there. A crash ends the test instead of waiting in the
# debugger.
export WINEPREFIX="$build/wine"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi

# The inner script expands its own arguments.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 2800x1400x24" bash -c '
  set -euo pipefail
  wineboot -i >/dev/null 2>&1
  wineserver -w
  status=0
  ctest --test-dir "$1" --output-on-failure || status=$?
  wineserver -k 2>/dev/null || true
  exit $status
' windows-tests "$build"
