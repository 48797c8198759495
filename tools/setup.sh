#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Runs as root without prompts; installs only what is missing.
set -euo pipefail

# hydrogen-drumkits: the recorded drum kits that the detection tests build
# their tracks from. abgate: the peer gate that bench/plugin times beside ours.
# python3-mido: a MIDI file reader of Debian's, which the render tests read
# qrv-render's hit map with.
# libgmock-dev: the GTest package configuration of libgtest-dev refuses to
# load without the gmock library, though no test uses gmock.
packages=(
  build-essential cmake ninja-build pkg-config git
  juce-modules-source juce-tools fst-dev
  libgtest-dev libgmock-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxrandr-dev libxinerama-dev libxcursor-dev libgl-dev libcurl4-gnutls-dev
  libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev
  xvfb xauth
  fonts-dejavu-core fonts-dejavu-extra
  clang-format clang libclang-rt-14-dev libfuzzer-14-dev strace
  dpkg-dev file lintian lilv-utils
  hydrogen-drumkits abgate python3-mido
)

. "$(dirname "$0")/missing-packages.sh"
mqrv_missing_packages "${packages[@]}"

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "setup: missing packages (${missing[*]}) and not root" >&2
    exit 1
  fi
else
  SUDO=
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q >/dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
