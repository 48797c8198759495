#!/usr/bin/env bash
# Renders the README's qrv-render pictures into docs/: the built-in material,
# the material that mqrv_readme_material makes, and the drum-kit tracks of the
# detection tests (hydrogen-drumkits). Run after a build.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${MQRV_BUILD_DIR:-build}
cmake --build "$build" --target qrv-render mqrv_readme_material mqrv_drums_evaluation >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/tools/mqrv_readme_material" "$work/material"
mkdir "$work/tracks"
MQRV_WRITE_TRACKS="$work/tracks" "$build/tests/engine/mqrv_drums_evaluation" >/dev/null

picture() {
  local name=$1
  shift
  "$build/tools/render/qrv-render" --out "$work/$name" "$@" >/dev/null 2>&1
  cp "$work/$name/render.png" "docs/qrv-render-$name.png"
  echo "docs/qrv-render-$name.png"
}

picture demo
picture lookahead-off --input "$work/material/kick.wav" --devices 1
picture lookahead-10ms --input "$work/material/kick.wav" --devices 1 --lookahead 10
picture rearm-off --input "$work/material/loop.wav" --devices 2
picture rearm-25ms --input "$work/material/loop.wav" --devices 2 --rearm 25
picture hats-16ths --input "$work/material/hats.wav" --devices 3 --threshold 0.2 --hold 0.1
hats=("$work/tracks/TightHats140-inverted.wav" --devices 2 --threshold 0.15 --hold 0.12 --lookahead 10)
picture detect-classic --input "${hats[@]}"
picture detect-drums --input "${hats[@]}" --detect drums
loose=("$work/tracks/LooseHats140.wav" --devices 2 --threshold 0.22 --hold 0.12 --decay 0.07 --lookahead 10)
picture loose-classic --input "${loose[@]}"
picture loose-drums --input "${loose[@]}" --detect drums
