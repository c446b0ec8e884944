#!/usr/bin/env bash
# install_tree.sh -- `cmake --install` into a scratch prefix (through DESTDIR): every file in its
# place, the desktop entry, metainfo and manual pages valid; started from /, the installed runner
# draws the build tree's title frame and the installed game in a real X server shows the title,
# keeps --scale to what fits the display and carries the game's icon and window class.
# One test, so that one install per run writes the build folder's install_manifest.txt.
# Arguments: the game, then the headless runner (its folder is the build folder). Run from the
# repo root.
set -uo pipefail

sim=$(realpath "$2")
build=$(dirname "$sim")
source "$(dirname "$0")/xvfb_lib.bash"
require_tools cmake desktop-file-validate appstreamcli man identify Xvfb xdotool xprop import \
  convert compare

app_id=org.varnox.Varnox
# A prefix that does not exist on this machine, staged under DESTDIR: the installed programs must
# find their data from where they really are.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /opt/varnox >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$tmp/install.log")"
prefix=$tmp/stage/opt/varnox

expected=(
  bin/varnox bin/varnox-sim bin/varnox-board share/man/man8/varnox-board.8.gz
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man6/varnox.6.gz share/man/man6/varnox-sim.6.gz
  share/doc/varnox/README.md share/doc/varnox/LICENSE
)
for file in docs/*.md; do expected+=("share/doc/varnox/$file"); done
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in data/*; do expected+=("share/varnox/$file"); done
for file in "${expected[@]}"; do [ -f "$prefix/$file" ] || fail "$file is not installed"; done
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
diff "$tmp/expected" "$tmp/installed" >"$tmp/diff" || fail "unexpected files: $(cat "$tmp/diff")"
for program in varnox varnox-sim varnox-board; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
diff -r data "$prefix/share/varnox/data" >/dev/null || fail "the installed data/ differs from data/"
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png")
  [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/$app_id.desktop" ||
  fail "the desktop entry is not in Game;ArcadeGame;"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$tmp/appstream" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$tmp/appstream")"
# Rendered as lintian renders manual pages: any message from groff is a fault in the page.
for page in varnox varnox-sim; do
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man6/$page.6.gz" >/dev/null 2>"$tmp/man.err" || fail "man cannot render $page.6"
  [ ! -s "$tmp/man.err" ] || fail "$page.6 renders with warnings: $(cat "$tmp/man.err")"
  man -l "$prefix/share/man/man6/$page.6.gz" 2>/dev/null | grep -q "^NAME" || fail "$page.6 has no NAME"
done
man -l "$prefix/share/man/man6/varnox.6.gz" 2>/dev/null >"$tmp/varnox.txt"
for word in --fullscreen --window --scale --data --help --version Escape VARNOX_DATA_DIR \
  XDG_CONFIG_HOME share/varnox; do
  grep -q -- "$word" "$tmp/varnox.txt" || fail "varnox.6 does not mention $word"
done
# The version the programs print is the one the metainfo and the manual pages name.
version=$(sed -n 's/^project(varnox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no release $version"
for page in varnox varnox-sim; do
  zgrep -q "^\.TH .* \"Varnox $version\"" "$prefix/share/man/man6/$page.6.gz" ||
    fail "$page.6 is not for version $version"
done

# Started from / with no data anywhere near: the installed runner finds share/varnox.
"$sim" --frames 300 --shot "200:$tmp/reference.png" >/dev/null 2>&1 ||
  fail "the runner in the build tree did not run"
(cd / && env -u VARNOX_DATA_DIR "$prefix/bin/varnox-sim" --frames 300 --shot "200:$tmp/installed.png" \
  >"$tmp/run.log" 2>&1) || fail "the installed runner failed: $(cat "$tmp/run.log")"
cmp -s "$tmp/reference.png" "$tmp/installed.png" ||
  fail "the installed runner's frame 200 is not the build tree's title frame"
(cd / && "$prefix/bin/varnox" --version) | grep -qx "varnox $version" ||
  fail "the installed game's --version"
(cd / && "$prefix/bin/varnox-board" --version) | grep -qx "varnox-board $version" ||
  fail "the installed board's --version"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$prefix/share/man/man8/varnox-board.8.gz" >/dev/null 2>"$tmp/man.err" ||
  fail "man cannot render varnox-board.8"
[ ! -s "$tmp/man.err" ] || fail "varnox-board.8 renders with warnings: $(cat "$tmp/man.err")"

# From /, with no data folder in sight; 9 times 240x320 is too tall for the 1280x1024 display.
# The tests' virtual pad is not built into the shipped game: it says so and plays on.
installed_game() {
  cd / && exec env -u VARNOX_DATA_DIR VARNOX_TEST_PAD="$tmp/pad" "$prefix/bin/varnox" --window --scale 9
}
game=installed_game
start_xvfb
export SDL_AUDIODRIVER=dummy
start_game

is_title() { less_than "$(rmse "$1" "$tmp/installed.png")" 0.05; }
shoot_until 50 "$tmp/title.png" is_title "$tmp/title.png" ||
  fail "the installed game shows no title (RMSE $(rmse "$tmp/title.png" "$tmp/installed.png")); $(cat "$tmp/game.log")"
[ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/title.png" "$XVFB_SHOTS/installed_title.png"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 720 ] && [ "$HEIGHT" = 960 ] ||
  fail "--scale 9 on a 1280x1024 display gave a ${WIDTH}x$HEIGHT window, not the 3 times that fits"

grep -q "VARNOX_TEST_PAD ignored" "$tmp/game.log" ||
  fail "the installed game did not refuse VARNOX_TEST_PAD: $(cat "$tmp/game.log")"
xprop -id "$window" WM_CLASS | grep -q '"org.varnox.Varnox"' ||
  fail "the window's class is $(xprop -id "$window" WM_CLASS)"
# _NET_WM_ICON holds width, height, then the pixels as ARGB: the 64 px icon, pixel for pixel.
xprop -id "$window" -notype 32c _NET_WM_ICON >"$tmp/icon.txt"
why=$(/usr/bin/python3 - "$tmp/icon.txt" packaging/icons/varnox-64.png 2>&1 <<'PY'
import sys
from PIL import Image
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit(f"the window has no icon: {text.strip()}")
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
png = Image.open(sys.argv[2]).convert("RGBA")
want = [png.width, png.height] + [a << 24 | r << 16 | g << 8 | b for r, g, b, a in png.getdata()]
if values != want:
    sys.exit(f"is {values[0]}x{values[1]} and not the pixels of {sys.argv[2]}")
PY
) || fail "the window icon $why"

press Escape
expect_clean_end "Escape"
echo "PASS"
