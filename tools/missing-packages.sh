# shellcheck shell=bash
# Sourced by the setup scripts: mqrv_missing_packages PACKAGE... sets the
# array `missing` to those of the packages that are not installed.
mqrv_missing_packages() {
  missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
}
