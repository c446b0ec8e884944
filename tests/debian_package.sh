#!/usr/bin/env bash
# debian_package.sh -- `cpack -G DEB` makes varnox_<version>_<arch>.deb (once per run): its control
# fields, its tree, its unpacked runner started elsewhere drawing the build tree's title frame, and
# lintian finding no error (its warnings are printed).
# Arguments: the game, then the headless runner (its folder is the build folder). Run from the
# repo root.
set -uo pipefail

sim=$(realpath "$2")
build=$(dirname "$sim")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

version=$(sed -n 's/^project(varnox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$tmp/out/varnox_${version}_$(dpkg --print-architecture).deb
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.log")"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$tmp/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = varnox ] && [ "$(field Version)" = "$version" ] ||
  fail "package $(field Package) $(field Version)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "maintainer $(field Maintainer)"
depends=$(field Depends)
for package in fonts-vlgothic timgm6mb-soundfont libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 \
  libfreetype6 libfontconfig1 libc6; do
  [[ ", $depends" == *", $package"* || "$depends" == *"| $package"* ]] ||
    fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x failed"
for file in usr/games/varnox usr/games/varnox-sim usr/share/varnox/data/title.png \
  usr/share/applications/org.varnox.Varnox.desktop usr/share/doc/varnox/copyright \
  usr/share/doc/varnox/changelog.gz usr/share/man/man6/varnox.6.gz; do
  [ -f "$tmp/root/$file" ] || fail "the package has no /$file"
done
[ ! -e "$tmp/root/usr/bin" ] || fail "the package has /usr/bin: $(ls "$tmp/root/usr/bin")"
grep -q "^License: Expat" "$tmp/root/usr/share/doc/varnox/copyright" ||
  fail "the copyright file names no licence"
gunzip -c "$tmp/root/usr/share/doc/varnox/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not for $version"
file "$tmp/root/usr/games/varnox" | grep -q ", stripped" || fail "the game is not stripped"

# Unpacked where nothing was ever installed, and run from an unrelated folder: the runner finds its
# data beside itself as the installed tree has it.
"$sim" --frames 300 --shot "200:$tmp/reference.png" >/dev/null 2>&1 ||
  fail "the runner in the build tree did not run"
mkdir "$tmp/elsewhere"
(cd "$tmp/elsewhere" && env -u VARNOX_DATA_DIR "$tmp/root/usr/games/varnox-sim" --frames 300 \
  --shot "200:$tmp/unpacked.png" >"$tmp/run.log" 2>&1) ||
  fail "the unpacked runner failed: $(cat "$tmp/run.log")"
cmp -s "$tmp/reference.png" "$tmp/unpacked.png" ||
  fail "the unpacked runner's frame 200 is not the build tree's title frame"

lintian --no-tag-display-limit "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"
status=$?
if [ -s "$tmp/lintian" ]; then echo "lintian says:"; cat "$tmp/lintian"; fi
grep -q "^E: " "$tmp/lintian" && fail "lintian finds errors"
[ "$status" -eq 0 ] || fail "lintian ended with status $status: $(cat "$tmp/lintian.err")"
echo "PASS"
