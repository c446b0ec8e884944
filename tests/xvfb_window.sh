#!/usr/bin/env bash
# xvfb_window.sh -- the real game in a real X server: its window shows, Escape ends it with status
# 0, sound reaches the audio driver, and with no display it ends at once with status 1 and one line.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert

# No display: SDL would fall back to a hidden window; the game must refuse to start instead.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy \
  timeout 10 "$game" >/dev/null 2>"$tmp/no_display.log"
status=$?
[ "$status" -eq 1 ] || fail "with no display the game ended with status $status, not 1"
[ "$(wc -l <"$tmp/no_display.log")" -eq 1 ] || fail "with no display: $(cat "$tmp/no_display.log")"

start_xvfb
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
