#!/usr/bin/env bash
# xvfb_select_hint.sh -- the ship select's key line names the keys bound now: with the default
# keys the window shows the runner's picture, pixel for pixel; with fire bound to X its bottom
# line is drawn anew, and the rest of the picture is still the runner's.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare

export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export XDG_CACHE_HOME=$tmp/cache SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"

# The runner's ship select, the key line (y 286 to 299) and what lies above it.
printf '10 z\n' >"$tmp/select.keys"
"$sim" --keys "$tmp/select.keys" --frames 60 --shot "60:$tmp/select_sim.png" >/dev/null ||
  fail "the runner did not reach the ship select"
line() { convert "$1" -crop 240x14+0+286 +repage "$2"; }
above() { convert "$1" -crop 240x280+0+0 +repage "$2"; }
line "$tmp/select_sim.png" "$tmp/line_sim.png"
above "$tmp/select_sim.png" "$tmp/above_sim.png"
on_select() { above "$1" "$tmp/above_now.png" && less_than "$(rmse "$tmp/above_now.png" "$tmp/above_sim.png")" 0.01; }

# The ship select in the window under the settings in $1, pressing $2 on the title, into $3.
select_with() {
  printf '%b' "$1" >"$XDG_CONFIG_HOME/varnox/settings.ini"
  start_game
  sleep 1
  press "$2"
  shoot_until 100 "$3" on_select "$3" || fail "$1: no ship select in the window"
  end_game
}

start_xvfb
select_with '[display]\nlanguage = ja\n' z "$tmp/default.png"
line "$tmp/default.png" "$tmp/line_default.png"
less_than "$(rmse "$tmp/line_default.png" "$tmp/line_sim.png")" 0.01 ||
  fail "with the default keys the key line is not the picture's own"

select_with '[display]\nlanguage = ja\n[keys]\nfire = X\n' x "$tmp/rebound.png"
[ -n "${VARNOX_TEST_SHOTS:-}" ] && mkdir -p "$VARNOX_TEST_SHOTS" && cp "$tmp/rebound.png" "$VARNOX_TEST_SHOTS/select_x.png"
line "$tmp/rebound.png" "$tmp/line_rebound.png"
less_than 0.02 "$(rmse "$tmp/line_rebound.png" "$tmp/line_sim.png")" ||
  fail "with fire bound to X the key line still is the picture's (Z: GO)"
# The new line is text of the picture's own white, where the old one stood.
less_than 100 "$(measure count "$tmp/rebound.png" 30 286 182 14 248 248 248)" ||
  fail "with fire bound to X no key line is drawn"

echo PASS
