#!/usr/bin/env bash
# xvfb_replay_watch.sh -- varnox --replay plays a recorded boss run in the window (at 4x after the
# speed key, live keys ignored) through the boss's defeat to the tally, holds the last picture
# under "REPLAY END" and ends by itself; watching records nothing.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg/data XDG_CONFIG_HOME=$tmp/xdg/config
export XDG_CACHE_HOME=$tmp/xdg/cache SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"
# The window is compared with the runner's frames: the game's texts as they are.
printf '[display]\nlanguage = ja\n' >"$XDG_CONFIG_HOME/varnox/settings.ini"
shots=${XVFB_SHOTS:-}
keep() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$1" "$shots/"; return 0; }

# The recorded boss run (seed 1) as a replay that ends as the boss blows up.
last=7700
boss_replay "$last" >"$tmp/boss.replay"
"$sim" --keys "$tmp/boss.replay" --shot "$last:$tmp/defeat_sim.png" --dump "$tmp/sim.json" \
  --dump-only scene,bossDown --dump-frames "$last" >/dev/null || fail "the runner refused the boss replay"
grep -q "\"frame\": $last, \"scene\": 0, \"bossDown\": 1" "$tmp/sim.json" ||
  fail "frame $last is not the boss's defeat: $(cat "$tmp/sim.json")"
# What lies above the banner line, and the strip where the frame counter stands but "REPLAY END"
# does not reach.
above_banner() { convert "$1" -crop 240x298+0+0 +repage "$2"; }
counter_strip() { convert "$1" -crop 40x12+96+304 +repage "$2"; }
above_banner "$tmp/defeat_sim.png" "$tmp/defeat_ref.png"
counter_strip "$tmp/defeat_sim.png" "$tmp/strip_ref.png"

start_xvfb
start_game --replay "$tmp/boss.replay"
sleep 0.5
xdotool key Tab; sleep 0.2; xdotool key Tab   # 2x, then 4x
# Live game keys do nothing to the replay (left and right are its jumps, xvfb_replay_game.sh).
press z Up Down
sleep 1
shoot_window "$tmp/playing.png" && keep "$tmp/playing.png"
counter_strip "$tmp/playing.png" "$tmp/strip.png"
less_than 0.05 "$(rmse "$tmp/strip.png" "$tmp/strip_ref.png")" || fail "no REPLAY frame counter while playing"

# The held last picture: exactly the runner's frame, the counter gone from the banner.
is_held_defeat() {
  above_banner "$1" "$tmp/cut.png" && less_than "$(rmse "$tmp/cut.png" "$tmp/defeat_ref.png")" 0.02 &&
    counter_strip "$1" "$tmp/strip.png" && less_than "$(rmse "$tmp/strip.png" "$tmp/strip_ref.png")" 0.02
}
shoot_until 1200 "$tmp/defeat_window.png" is_held_defeat "$tmp/defeat_window.png" || {
  cat "$tmp/game.log"; keep "$tmp/defeat_window.png"
  fail "the window never held the boss's defeat as the runner draws frame $last"
}
keep "$tmp/defeat_window.png"
expect_clean_end "the end of the replay"
[ ! -e "$XDG_DATA_HOME/varnox/replays" ] || fail "watching a replay recorded one: $(ls "$XDG_DATA_HOME/varnox/replays")"
echo "PASS"
