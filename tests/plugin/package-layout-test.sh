#!/usr/bin/env bash
# Makes the Debian package from a configured build, unpacks it into a
# scratch root and checks every file's place, the control fields, the LV2
# bundle as lilv reads it, and lintian's verdict:
#   package-layout-test.sh BUILD_DIR SCRATCH_DIR LV2_URI
set -euo pipefail

build=$1
scratch=$2
uri=$3
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "package layout: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }

deb="$scratch/packages/mardon-qrv_1.0.0_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") made"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

files=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expected="usr/bin/qrv-render
usr/lib/lv2/Mardon QRV.lv2/dsp.ttl
usr/lib/lv2/Mardon QRV.lv2/libMardon QRV.so
usr/lib/lv2/Mardon QRV.lv2/manifest.ttl
usr/lib/lv2/Mardon QRV.lv2/ui.ttl
usr/lib/vst/Mardon QRV.so
usr/lib/vst3/Mardon QRV.vst3/Contents/x86_64-linux/Mardon QRV.so
usr/share/doc/mardon-qrv/changelog.gz
usr/share/doc/mardon-qrv/copyright
usr/share/man/man1/qrv-render.1.gz"

if [ "$files" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$files") >&2 || true
  fail "the package's files are not where they belong"
fi

for binary in "usr/bin/qrv-render" "usr/lib/vst/Mardon QRV.so" \
  "usr/lib/vst3/Mardon QRV.vst3/Contents/x86_64-linux/Mardon QRV.so" \
  "usr/lib/lv2/Mardon QRV.lv2/libMardon QRV.so"; do
  head -c 4 "$root/$binary" | grep -q "ELF" || fail "$binary is no ELF file"
  [ -z "$(find "$root/$binary" -perm -o+w)" ] || fail "$binary is writable by others"
done
[ -x "$root/usr/bin/qrv-render" ] || fail "qrv-render is not executable"

field() {
  dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = "mardon-qrv" ] || fail "package name $(field Package)"
[ "$(field Version)" = "1.0.0" ] || fail "version $(field Version)"
[ "$(field Architecture)" = "amd64" ] || fail "architecture $(field Architecture)"
[ -n "$(field Description)" ] || fail "no description"
# The dependencies come from the libraries the binaries link.
depends=$(field Depends | sed 's/ *([^)]*)//g; s/, */\n/g')
for library in libc6 libstdc++6 libfreetype6 libpng16-16; do
  grep -qxF "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
dpkg-deb -e "$deb" "$scratch/control"
(cd "$root" && md5sum --quiet -c "$scratch/control/md5sums") || fail "the package's checksums do not match its files"
dpkg-deb -I "$deb" | grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\* +(postinst|postrm|preinst|prerm)" &&
  fail "the package has maintainer scripts"

bash "$here/lv2-ttl-test.sh" "$root/usr/lib/lv2/Mardon QRV.lv2" "$uri"

# lintian: no errors; its warnings are shown.
if command -v lintian >/dev/null; then
  lintian_out=$(lintian --allow-root "$deb" 2>&1 || true)
  [ -z "$lintian_out" ] || echo "$lintian_out"
  ! grep -q "^E:" <<<"$lintian_out" || fail "lintian reports errors"
else
  fail "lintian is not installed (tools/setup.sh installs it)"
fi

rm -rf "$scratch"
echo "package layout: $(basename "$deb"), $(wc -l <<<"$files") files in place"
