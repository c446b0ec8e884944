#!/usr/bin/env bash
# xvfb_pad.sh -- a game controller in the real game, through SDL's virtual joystick (the test pad
# that VARNOX_TEST_PAD drives): plugged in at the title it confirms with A into play, the d-pad and
# the left stick fly (a resting stick within the dead zone does not), pulling it out mid-press
# pauses the game and releases its keys, plugging it in again works, and Start pauses and resumes. The checks are
# made with the ship parked in the bottom-left corner, where no flier reaches it for long, and in
# two games of their own, so that neither plays long enough for an aimed shot to find the ship.
# Arguments: the game (the copy with the test pad built in), then the headless runner. Run from
# the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config" VARNOX_TEST_PAD="$tmp/pad"
: >"$VARNOX_TEST_PAD"
pad() { echo "$*" >>"$VARNOX_TEST_PAD"; }
pad_press() { pad press "$1"; sleep 0.1; pad release "$1"; sleep 0.1; }
# Holds a button (or pushes the stick) for $2 seconds, then lets go and lets the ship settle.
hold() { pad press "$1"; sleep "$2"; pad release "$1"; sleep 0.4; }
push() { pad axis "$1" "$2"; sleep "$3"; pad axis "$1" 0; sleep 0.4; }
# The ship's place in a shot named $1, waiting up to a second for the ship to show.
# Each shot is looked at with the game paused, so that a slow look costs no play time.
where() {
  for _ in 1 2 3 4 5; do
    shoot_window "$tmp/$1.png"
    press p
    read -r x y share <<<"$(ship_at "$tmp/$1.png")"
    press p
    less_than 0.75 "$share" && return 0
  done
  fail "no ship in the shot $1 (best match $share at $x,$y)"
}

# A new game with the pad plugged in, confirmed with A.
start_with_pad() {
  : >"$VARNOX_TEST_PAD"
  start_game
  sleep 0.5
  pad attach
  enter_play pad_press a
  sleep 0.3
}
# Into the bottom-left corner, where nothing reaches the ship for a long while.
into_corner() {
  pad press dpleft; pad press dpdown; sleep 2; pad release dpleft; pad release dpdown; sleep 0.4
  where corner
}

start_with_pad
where start
x0=$x

hold dpleft 0.3
where dpad
[ "$x" -lt $((x0 - 8)) ] || fail "the d-pad did not move the ship left ($x0 -> $x)"
into_corner
y1=$y
push lefty -8000 0.3
where rest
[ "$y" -eq "$y1" ] || fail "a stick resting within the dead zone moved the ship ($y1 -> $y)"
push lefty -30000 0.3
where stick
[ "$y" -lt $((y1 - 8)) ] || fail "the left stick did not move the ship up ($y1 -> $y)"
press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape"

start_with_pad
into_corner
push lefty -30000 0.3  # up from the bottom edge, so that a held d-pad would move it down

# Pulled out with the d-pad held down: the ship stops with it, short of the bottom.
pad press dpdown
sleep 0.1
pad detach
sleep 0.4
shoot_window "$tmp/unplugged_paused.png"
less_than 60 "$(measure count "$tmp/unplugged_paused.png" 60 126 120 22 255 255 255)" ||
  fail "pulling out the pad being played with did not pause"
press p
sleep 0.2
where unplugged
y2=$y
sleep 0.4
where later
[ "$y" -eq "$y2" ] || fail "the ship kept moving after the pad was pulled out ($y2 -> $y)"
kill -0 "$game_pid" || fail "the game ended when the pad was pulled out"

pad attach
sleep 0.3
hold dpup 0.3
where again
[ "$y" -lt $((y2 - 8)) ] || fail "a pad plugged in again did not move the ship ($y2 -> $y)"

pad_press start
sleep 0.3
shoot_window "$tmp/paused.png"
less_than 60 "$(measure count "$tmp/paused.png" 60 126 120 22 255 255 255)" || fail "Start did not pause"
pad_press start
sleep 0.3
grep -q "test pad:" "$tmp/game.log" && fail "$(cat "$tmp/game.log")"

press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape"
echo "PASS"
