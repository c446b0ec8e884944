#!/usr/bin/env bash
# xvfb_replay_game.sh -- a replay watched from its second game, stepped and jumped: --game 2 runs
# the first game unseen and shows the second's start; "." steps one frame while paused; the arrows
# jump ten seconds on and back (in the same process: a state kept on the way is restored), at the
# same speed and still paused after a jump made while paused; and wherever it is left, the state
# at that frame is the runner's exactly (--dump-final).
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
replay=fuzz/corpus/replay/two_games.replay  # game 2 starts at frame 5400 of 6000
final=$tmp/final.json

# The frame the window was left at, and that its state is the runner's at that frame.
left_at() { /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frame"])' "$final"; }
same_as_runner() {
  local frame
  frame=$(left_at)
  "$sim" --keys "$replay" --dump "$tmp/runner.json" --dump-frames "$frame" || fail "the runner refused the replay"
  cmp -s "$final" "$tmp/runner.json" || fail "$1: the state at frame $frame is not the runner's"
}
# The banner's white text at the bottom: a frame of the replay is shown (none is while it runs
# ahead to its starting frame).
banner_up() { shoot_window "$tmp/banner.png" && less_than 100 "$(measure count "$tmp/banner.png" 0 300 240 20 255 255 255)"; }

# A jump keeps the process and its window: its command line still ends in the frame it was
# started at ($1), and the window is the one it had.
same_process() {
  local words before=$window
  sleep 0.3
  words=$(tr '\0' ' ' <"/proc/$game_pid/cmdline") || fail "the game ended at the jump"
  [[ "$words" =~ --frame\ $1\  ]] || fail "the game started itself again for the jump: $words"
  settled_window && [ "$window" = "$before" ] || fail "the jump changed the window"
}

# A game or frame the file does not hold: one line, status 2, before any window.
for words in "--game 3|holds 2 games, not a game 3" "--frame 6001|holds 6000 frames, not a frame 6001"; do
  IFS='|' read -r option why <<<"$words"
  read -ra args <<<"$option"
  "$game" --replay "$replay" "${args[@]}" >/dev/null 2>"$tmp/refused.log"
  status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <"$tmp/refused.log")" -eq 1 ] && grep -q "$why" "$tmp/refused.log" ||
    fail "$option: status $status, $(cat "$tmp/refused.log")"
done

# Game 2 to its end: the window's final state is the runner's.
start_game --replay "$replay" --game 2 --dump-final "$final"
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
expect_clean_end "the end of the replay"
"$sim" --keys "$replay" --dump-final "$tmp/runner_final.json" || fail "the runner refused the replay"
cmp -s "$final" "$tmp/runner_final.json" || fail "--game 2 ended in another state than the runner's"

# Paused at game 2's start, "." moves one frame on and stays paused there.
start_game --replay "$replay" --game 2 --dump-final "$final"
wait_for 100 banner_up || fail "--game 2 showed no frame"
press p
sleep 0.3
shoot_window "$tmp/paused.png"
press period
sleep 0.3
shoot_window "$tmp/stepped.png"
sleep 0.5
shoot_window "$tmp/still.png"
[ "$(compare -metric AE "$tmp/paused.png" "$tmp/stepped.png" null: 2>&1)" != 0 ] || fail "\".\" did not step"
[ "$(compare -metric AE "$tmp/stepped.png" "$tmp/still.png" null: 2>&1)" = 0 ] || fail "after \".\" the replay did not stay paused"
press Escape
expect_clean_end "Escape"
[ "$(left_at)" -ge 5400 ] || fail "--game 2 showed frame $(left_at), before the game's start"
same_as_runner "stepped"

# From frame 4000, Right jumps ten seconds on.
start_game --replay "$replay" --frame 4000 --dump-final "$final"
wait_for 100 banner_up || fail "--frame 4000 showed no frame"
press Right
same_process 4000
wait_for 100 banner_up || fail "no frame shown after the jump"
press p Escape
expect_clean_end "Escape"
frame=$(left_at)
[ "$frame" -ge 4600 ] && [ "$frame" -lt 5400 ] || fail "Right from frame 4000 left the replay at frame $frame"
same_as_runner "jumped on"

# From frame 5800, Left jumps back into the first game.
start_game --replay "$replay" --frame 5800 --dump-final "$final"
wait_for 100 banner_up || fail "--frame 5800 showed no frame"
press Left
same_process 5800
wait_for 100 banner_up || fail "no frame shown after the jump back"
press p Escape
expect_clean_end "Escape"
frame=$(left_at)
[ "$frame" -ge 5200 ] && [ "$frame" -lt 5400 ] || fail "Left from frame 5800 left the replay at frame $frame"
same_as_runner "jumped back"

# A jump made while paused stays paused at the frame it lands on.
start_game --replay "$replay" --frame 1000 --dump-final "$final"
wait_for 100 banner_up || fail "--frame 1000 showed no frame"
press p Right
sleep 1.5
shoot_window "$tmp/landed1.png"; sleep 0.5; shoot_window "$tmp/landed2.png"
[ "$(compare -metric AE "$tmp/landed1.png" "$tmp/landed2.png" null: 2>&1)" = 0 ] ||
  fail "after a jump made while paused the replay plays on"
press Escape
expect_clean_end "Escape"
same_as_runner "jumped while paused"
frame=$(left_at)
# Ten seconds on from where it was paused (a moment after frame 1000).
[ "$frame" -ge 1600 ] && [ "$frame" -lt 1700 ] || fail "Right while paused near frame 1000 left the replay at frame $frame"
echo "PASS"
