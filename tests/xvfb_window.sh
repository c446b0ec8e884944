#!/usr/bin/env bash
# xvfb_window.sh -- the real game in a real X server: its window shows, Escape ends it with status
# 0, sound reaches the audio driver, and with no display it ends at once with status 255.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

# No display: SDL would fall back to a hidden window; the game must refuse to start instead.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 10 "$game" \
  >/dev/null 2>&1
status=$?
[ "$status" -eq 255 ] || fail "with no display the game ended with status $status, not 255"

# Xvfb picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 50 test -s "$tmp/display" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -n 1 "$tmp/display")"
wait_for 50 xdotool getdisplaygeometry || fail "Xvfb on $DISPLAY does not answer"

# Starts the game and waits for its window; sets game_pid and window.
start_game() {
  "$game" >"$tmp/game.log" 2>&1 &
  game_pid=$!
  wait_for 100 xdotool search --pid "$game_pid" --name '^Varnox$' ||
    fail "no window captioned Varnox appeared"
  window=$(xdotool search --pid "$game_pid" --name '^Varnox$' | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# Expects the game to end within five seconds with status 0.
expect_clean_end() {
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on $1"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$tmp/game.log"; fail "after $1 the game ended with status $status"; }
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" SDL_DISKAUDIODELAY=20
start_game

# The frame the headless runner draws tells whether the game draws anything yet.
expect_picture=no
if "$sim" --frames 60 --shot "60:$tmp/reference.png" >/dev/null 2>&1 && [ -s "$tmp/reference.png" ]; then
  [ "$(convert "$tmp/reference.png" -format '%[fx:mean>0]' info:)" = 1 ] && expect_picture=yes
elif compgen -G "data/*.png" >/dev/null || compgen -G "data/*.bmp" >/dev/null; then
  expect_picture=yes
fi

seen=no
for _ in 1 2 3 4 5; do
  sleep 0.3
  import -window root "$tmp/shot.png" 2>/dev/null || continue
  if [ "$(convert "$tmp/shot.png" -format '%[fx:mean>0]' info:)" = 1 ]; then seen=yes; break; fi
done
if [ "$expect_picture" = yes ]; then
  [ "$seen" = yes ] || fail "the window stayed black"
else
  echo "SKIP non-black check: the game draws nothing yet (no pictures in data/, runner frame black)"
fi

[ -s "$tmp/audio.raw" ] || fail "nothing was written to the disk audio driver's file"

# Escape, held as a player would, ends the game with status 0.
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
expect_clean_end "Escape held"

# A tap far shorter than a frame still counts for the next frame.
start_game
sleep 0.3
xdotool key --delay 0 Escape
expect_clean_end "a tap of Escape"
echo "PASS"
