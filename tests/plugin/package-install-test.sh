#!/usr/bin/env bash
# Installs the Debian package with dpkg, renders the built-in material with the
# installed qrv-render from outside the build tree, and removes the package
# again, checking that nothing of it is left:
#   package-install-test.sh BUILD_DIR
# Needs root; skipped where the package is installed already, so that a
# user's own installation stays as it is.
set -euo pipefail

build=$(cd "$1" && pwd)
package=mardon-qrv

if [ "$(id -u)" -ne 0 ]; then
  echo "package install: skipped (needs root)"
  exit 0
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
  echo "package install: skipped ($package is installed on this machine)"
  exit 0
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg --purge "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "package install: $*" >&2
  exit 1
}

# A render needs no display; a private display of another test that goes
# away mid-run would end it.
export DISPLAY=:4093
mkdir -p "$work/home" "$work/run" "$work/bin"

# Away from its build tree and with nothing installed, qrv-render says where
# it looked.
cp "$build/tools/render/qrv-render" "$work/bin/"
if (cd "$work/run" && HOME="$work/home" "$work/bin/qrv-render" --out none) >"$work/none.log" 2>&1; then
  fail "qrv-render rendered without an installed plug-in"
fi
grep -q "no installed plug-in found (looked for $work/home/.vst3/Mardon QRV.vst3 and /usr/lib/vst3/Mardon QRV.vst3)" \
  "$work/none.log" || { cat "$work/none.log" >&2; fail "qrv-render does not say where it looked"; }

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

deb="$work/packages/${package}_1.0.0_amd64.deb"
# The folders that are there before (/usr/bin ...) stay after the removal.
mapfile -t before < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' |
  while read -r path; do [ ! -e "$path" ] || echo "$path"; done)

installed=1
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
mapfile -t owned < <(dpkg-query -L "$package")

# Run the installed program the way a user does: from PATH, in a folder of
# their own.
render() {
  local name=$1
  shift
  (cd "$work/run" && HOME="$work/home" PATH=/usr/bin:/bin qrv-render --out "$name" "$@") \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "the installed qrv-render failed ($name)"; }
  for device in 1 2 3; do
    [ -s "$work/run/$name/device-$device.wav" ] || fail "no device-$device.wav from $name"
  done
  [ -s "$work/run/$name/render.png" ] || fail "no render.png from $name"
}

expect_plugin() {
  grep -qxF "Plug-in: $2" "$work/$1.log" ||
    { cat "$work/$1.log" >&2; fail "$1 did not load $2"; }
}

# With the package's copies in the system's folders, the build tree's tests
# still load the build tree's plug-ins (the host tests check which file each
# load maps).
host_tests="$build/tests/plugin/mqrv_plugin_host_tests"
if [ -x "$host_tests" ]; then
  (cd "$work/run" && env -u DISPLAY HOME="$work/home" "$host_tests" \
    --gtest_filter='EveryFormat/PluginIdentity.InstanceReportsItsParametersAndNoMidi/*') \
    >"$work/host-tests.log" 2>&1 ||
    { cat "$work/host-tests.log" >&2; fail "with the package installed, a test loads another copy"; }
fi

render system-vst3
expect_plugin system-vst3 "/usr/lib/vst3/Mardon QRV.vst3"
render system-vst2 --vst2
expect_plugin system-vst2 "/usr/lib/vst/Mardon QRV.so"

# A copy in the user's folder comes first.
mkdir -p "$work/home/.vst3"
cp -r "/usr/lib/vst3/Mardon QRV.vst3" "$work/home/.vst3/"
render user-vst3
expect_plugin user-vst3 "$work/home/.vst3/Mardon QRV.vst3"

dpkg --purge "$package" >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
installed=0

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
  fail "$package is still known to dpkg: $(dpkg-query -W -f='${Status}' "$package")"
fi
for path in "${owned[@]}"; do
  [ "$path" != "/." ] || continue
  printf '%s\n' "${before[@]}" | grep -qxF "$path" && continue
  [ ! -e "$path" ] || fail "$path is left after the package was removed"
done

echo "package install: installed, rendered with /usr/bin/qrv-render (VST3, VST2, user copy), removed, nothing of it left"
