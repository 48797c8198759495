#!/usr/bin/env bash
# Installs what the Windows cross-build and its tests under Wine need from
# Debian: the posix-thread mingw-w64 compilers, the cross zlib, Wine, and the
# source-package entries through which libpng and libjpeg-turbo are fetched.
# Runs as root without prompts; installs only what is missing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine wine64 dpkg-dev xvfb xauth
)

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    SUDO=
  fi
else
  SUDO=
fi

. "$(dirname "$0")/../missing-packages.sh"
mqrv_missing_packages "${packages[@]}"

need_update=0

# Source packages come from the same archive as the binary ones: the entries
# of the machine's own list of sources, as deb-src.
src_list=/etc/apt/sources.list.d/mqrv-debian-src.sources
if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
  if [ ! -f "$src_list" ]; then
    entries=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      entries=$(sed -n 's/^Types: deb$/Types: deb-src/; /^#/d; p' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
      # One-line entries become deb822 stanzas, one per line.
      entries=$(awk '$1 == "deb" && $2 !~ /^\[/ {
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3
          for (i = 4; i <= NF; i++) printf " %s", $i
          printf "\n\n" }' /etc/apt/sources.list)
    fi
    if [ -z "$entries" ]; then
      echo "windows setup: no Debian archive entries to take source packages from" >&2
      exit 1
    fi
    echo "windows setup: adding the archive's source entries in $src_list" >&2
    printf '%s\n' "$entries" | $SUDO tee "$src_list" >/dev/null
  fi
  need_update=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
  echo "windows setup: missing packages (${missing[*]}) and not root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q >/dev/null
if [ ${#missing[@]} -ne 0 ]; then
  echo "windows setup: installing ${missing[*]}" >&2
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
