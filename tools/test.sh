#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=${MQRV_BUILD_DIR:-build}
jobs=${MQRV_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"

# The sanitizer builds and the Windows DLLs (cross-built, tested under Wine)
# first, so that the main summary closes the run.
bash tools/sanitize.sh
MQRV_WINDOWS_BUILD_DIR=${MQRV_WINDOWS_BUILD_DIR:-$build-windows} bash tools/windows/test.sh

# The package installed into the system and removed again, before the main
# suite so that the suite's summary closes the run; the tests load only the
# build tree's plug-ins, installed copies or not.
bash tests/plugin/package-install-test.sh "$build"

ctest --test-dir "$build" --output-on-failure -j "$jobs"
