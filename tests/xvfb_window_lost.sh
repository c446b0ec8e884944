#!/usr/bin/env bash
# xvfb_window_lost.sh -- losing the window by any route ends the game with status 0: the window
# destroyed by another client (xdotool windowclose), minimised first and then destroyed, and the
# X server itself going away. Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool
export SDL_AUDIODRIVER=dummy

start_xvfb
start_game
sleep 0.5
xdotool windowclose "$window"
expect_clean_end "xdotool windowclose"
grep -q "X Error" "$tmp/game.log" && fail "an X error was printed: $(cat "$tmp/game.log")"

# A window destroyed only as SDL replaces it (for its renderer) is no loss: the game plays on.
start_game
sleep 1.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself: $(cat "$tmp/game.log")"
xdotool windowclose "$window" 2>/dev/null
expect_clean_end "xdotool windowclose after a while"

# While minimised the game waits for events; the destruction must still end that wait.
start_game
sleep 0.5
xdotool windowminimize "$window"
sleep 0.5
xdotool windowclose "$window"
expect_clean_end "xdotool windowclose while minimised"

start_game
sleep 0.5
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
expect_clean_end "the X server ending"
echo "PASS"
