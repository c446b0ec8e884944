#!/usr/bin/env bash
# xvfb_take_over.sh -- taking over a replay in the real window: the boss run watched from just
# before the boss arrives, Enter at the boss, and the player flies on (the ship moves right where
# the recording held fire alone). The session's replay is the recording's keys up to there, then
# the player's, marked as practice; and the runner, playing it, ends in the window's very state.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
# The boss run as a replay: its keys under the replay's header.
watched=$tmp/boss.replay
{
  printf '# varnox replay 1\n# version %s\n# date 2026-12-19T00:00:00Z\n# seed 1\n# frames 8300\n' \
    "$("$game" --version | awk '{ print $NF }')"
  grep -v '^#' tests/scripts/boss_run.keys
  echo "# end"
} >"$watched"
final=$tmp/final.json
banner_up() { shoot_window "$tmp/banner.png" && less_than 100 "$(measure count "$tmp/banner.png" 0 300 240 20 255 255 255)"; }

# The boss comes down from frame 4801 on; the recording holds fire alone until frame 5500.
start_game --replay "$watched" --frame 4790 --dump-final "$final"
wait_for 100 banner_up || fail "--frame 4790 showed no frame"
sleep 0.3
press Return
sleep 0.2
xdotool keydown Right; sleep 1; xdotool keyup Right
press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape after the take-over"

# Flown on: where the window left the ship is right of where the recording had it at that frame.
field() { /usr/bin/python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())[sys.argv[2]])' "$@"; }
frame=$(field "$final" frame)
"$sim" --keys "$watched" --dump "$tmp/recorded.json" --dump-frames "$frame" || fail "the runner refused the watched replay"
less_than "$(( $(field "$tmp/recorded.json" playerX | cut -d. -f1) + 20 ))" "$(field "$final" playerX)" ||
  fail "the ship did not fly on: at frame $frame it is at $(field "$final" playerX), the recording's at $(field "$tmp/recorded.json" playerX)"

saved=$(ls "$tmp/data/varnox/replays/"*.replay 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the session taken over saved no replay"
grep -qx "# practice take-over" "$saved" || { head -8 "$saved"; fail "the replay is not marked as practice"; }
# The recording's spans up to the take-over are the watched replay's.
grep -qx "200-1407 z" "$saved" && grep -qx "1448-3871 z" "$saved" || fail "the recording's keys before the take-over are gone"
"$sim" --keys "$saved" --dump-final "$tmp/runner.json" || fail "the runner refused the session's replay"
cmp -s "$final" "$tmp/runner.json" || fail "the runner, playing the session, ends in another state than the window's"
echo "take-over: flown on from the boss, recorded and re-played exactly"
