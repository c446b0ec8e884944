#!/usr/bin/env bash
# xvfb_language.sh -- the game's own Japanese texts in the window: with language = ja the tally is
# the runner's frame, pixel for pixel; with language = en its three lines read in English, drawn
# over the game's own where they stood, and the rest of the picture is still the runner's; the
# runner itself never translates.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export XDG_CACHE_HOME=$tmp/cache SDL_AUDIODRIVER=dummy LANG=en_GB.UTF-8
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"

# The boss run's tally, all three lines filled in, is its last frame.
last=8100
boss_replay "$last" >"$tmp/tally.replay"
"$sim" --keys "$tmp/tally.replay" --shot "$last:$tmp/tally_sim.png" --dump "$tmp/sim.json" \
  --dump-only scene --dump-frames "$last" >/dev/null || fail "the runner refused the tally replay"
grep -q "\"frame\": $last, \"scene\": 5" "$tmp/sim.json" || fail "frame $last is no tally: $(cat "$tmp/sim.json")"

# Bands of the picture: the tally's three lines (y 32 to 116) and what lies below them, above
# the replay's banner.
lines() { convert "$1" -crop 240x84+0+32 +repage "$2"; }
below() { convert "$1" -crop 240x170+0+128 +repage "$2"; }
lines "$tmp/tally_sim.png" "$tmp/lines_sim.png"
below "$tmp/tally_sim.png" "$tmp/below_sim.png"

# The held last picture of the replay, under language = $1, into $2: the picture below the
# tally's lines is then the runner's last frame (it does not depend on the language).
at_the_end() { below "$1" "$tmp/below_now.png" && less_than "$(rmse "$tmp/below_now.png" "$tmp/below_sim.png")" 0.01; }
tally_in() {
  printf '[display]\nlanguage = %s\n' "$1" >"$XDG_CONFIG_HOME/varnox/settings.ini"
  start_game --replay "$tmp/tally.replay" --frame $((last - 30))
  shoot_until 600 "$2" at_the_end "$2" || fail "language = $1: the replay never reached its last frame"
  end_game
}

start_xvfb
tally_in ja "$tmp/ja.png"
lines "$tmp/ja.png" "$tmp/lines_ja.png"
less_than "$(rmse "$tmp/lines_ja.png" "$tmp/lines_sim.png")" 0.01 ||
  fail "language = ja: the tally's lines are not the runner's (RMSE $(rmse "$tmp/lines_ja.png" "$tmp/lines_sim.png"))"

tally_in en "$tmp/en.png"
[ -n "${VARNOX_TEST_SHOTS:-}" ] && mkdir -p "$VARNOX_TEST_SHOTS" && cp "$tmp/en.png" "$VARNOX_TEST_SHOTS/tally_en.png"
lines "$tmp/en.png" "$tmp/lines_en.png"
below "$tmp/en.png" "$tmp/below_en.png"
less_than 0.02 "$(rmse "$tmp/lines_en.png" "$tmp/lines_sim.png")" ||
  fail "language = en: the tally's lines are the Japanese ones"
less_than "$(rmse "$tmp/below_en.png" "$tmp/below_sim.png")" 0.01 ||
  fail "language = en changed the picture beyond the texts"
# The English lines are the white text of the game's own colour where its lines stood.
less_than 150 "$(measure count "$tmp/en.png" 32 32 200 84 255 255 255)" ||
  fail "language = en: no white text where the tally's lines stand"

# auto follows the locale: a Japanese one shows the game's own texts.
LANG=ja_JP.UTF-8 tally_in auto "$tmp/auto_ja.png"
lines "$tmp/auto_ja.png" "$tmp/lines_auto.png"
less_than "$(rmse "$tmp/lines_auto.png" "$tmp/lines_sim.png")" 0.01 ||
  fail "language = auto under ja_JP did not show the game's own texts"
echo PASS
