#!/usr/bin/env bash
# Prints what the embedded images cost: their payload, the clean-build time of
# the two resource libraries and the size of each plug-in binary.
#   tools/artwork/measure_build_cost.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
jobs=${MQRV_JOBS:-$(nproc)}

payload() { find "$@" -name '*.png' -printf '%s\n' | awk '{ s += $1 } END { print s }'; }
echo "payload: images $(payload resources/images) bytes, panel $(payload resources/panel) bytes"

# The whole tree is cleaned, and built again below.
cmake --build "$build" --target clean >/dev/null
start=$(date +%s.%N)
cmake --build "$build" -j "$jobs" --target MardonQrvBinaryData MardonQrvPanelPicture >/dev/null
end=$(date +%s.%N)
echo "clean build of the resource libraries: $(awk "BEGIN { printf \"%.2f\", $end - $start }") s"

cmake --build "$build" -j "$jobs" >/dev/null
find "$build/plugin" -name '*.so' -printf 'binary: %s bytes  %p\n'
