#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-ins and qrv-render, and renders the
# built-in drum hits through three devices of one group into out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=${MQRV_BUILD_DIR:-build}
out=${MQRV_DEMO_DIR:-out/demo}
log="$build/demo-build.log"

mkdir -p "$build"
echo "Building into $build/ (log: $log) ..."
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j "$(nproc)" --target qrv-render MardonQrv_LV2; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "demo: the build failed; the whole log is in $log" >&2
  exit 1
fi

artefacts="$build/plugin/MardonQrv_artefacts/Release"
echo "VST3 plug-in: $artefacts/VST3/Mardon QRV.vst3"
echo "VST2 plug-in: $artefacts/VST/Mardon QRV.so"
echo "LV2 plug-in:  $artefacts/LV2/Mardon QRV.lv2"
echo

"$build/tools/render/qrv-render" --out "$out" --overwrite
