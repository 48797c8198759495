#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-ins and the engine benchmark, and
# runs the benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=${MQRV_BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"

artefacts="$build/plugin/MardonQrv_artefacts/Release"
echo
echo "VST3 plug-in: $artefacts/VST3/Mardon QRV.vst3"
[ -e "$artefacts/VST/Mardon QRV.so" ] && echo "VST2 plug-in: $artefacts/VST/Mardon QRV.so"
echo "Engine benchmark: $build/bench/mqrv_engine_bench"
echo
"$build/bench/mqrv_engine_bench"
