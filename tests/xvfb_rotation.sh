#!/usr/bin/env bash
# xvfb_rotation.sh -- the picture turned for a monitor on its side: at 90 degrees the window is
# the turned shape and shows, pixel for pixel, the runner's frame turned and scaled up; the arrow
# pointing up on the screen moves the ship up on the screen (the game reads left, and the replay
# records left); at 270 the arrow pointing down does (the ship flies left, out of the fliers' way).
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
"$sim" --frames 200 --shot "200:$tmp/title.png" >/dev/null || fail "the runner drew no title"
# The shell's hint on the title is no frame of the game's.
mkdir -p "$XDG_CONFIG_HOME/varnox"
printf '[display]\ntitle_hint = off\n' >"$XDG_CONFIG_HOME/varnox/settings.ini"

# The still title, shot at the window's own size, against the runner's frame turned and scaled.
# Each case: degrees, the screen arrow to hold, the game key it must read as.
for turn in "90 Up left" "270 Down left"; do
  read -r degrees arrow expected <<<"$turn"
  picture_turn=$degrees
  start_game --window --scale 3 --rotate "$degrees"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] ||
    fail "at $degrees degrees --scale 3 gave a ${WIDTH}x$HEIGHT window, not 960x720"
  convert "$tmp/title.png" -rotate "$degrees" -filter point -scale 300% "$tmp/want.png"
  same_as_runner() {
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tmp/shown.png" 2>/dev/null &&
      [ "$(compare -metric AE "$tmp/shown.png" "$tmp/want.png" null: 2>&1)" = 0 ]
  }
  wait_for 50 same_as_runner ||
    fail "at $degrees degrees the title is not the runner's frame turned (AE $(compare -metric AE "$tmp/shown.png" "$tmp/want.png" null: 2>&1))"
  [ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/shown.png" "$XVFB_SHOTS/rotated_$degrees.png"

  enter_play
  sleep 2.6  # the take-off, which no key steers
  look() { shoot_window "$tmp/$1.png"; press p; ship_at "$tmp/$1.png"; press p; }
  read -r x0 y0 share <<<"$(look before_$degrees)"
  less_than 0.75 "$share" || fail "at $degrees degrees no ship in play ($share at $x0,$y0)"
  xdotool keydown "$arrow"; sleep 0.25; xdotool keyup "$arrow"; sleep 0.3
  read -r x1 y1 share <<<"$(look after_$degrees)"
  less_than 0.75 "$share" || fail "at $degrees degrees the ship was lost ($share at $x1,$y1)"
  # On the screen the ship went the arrow's way: in the game's own picture, left.
  [ "$x1" -lt $((x0 - 8)) ] && [ "$y1" -eq "$y0" ] ||
    fail "at $degrees degrees $arrow moved the ship from $x0,$y0 to $x1,$y1, not $expected"
  press Escape Escape Escape  # in play: the pause, its question, the answer
  expect_clean_end "Escape"
  replay=$(ls -t "$XDG_DATA_HOME"/varnox/replays/*.replay | head -n 1)
  grep -qE "^[0-9-]+ .*\\b$expected\\b" "$replay" && ! grep -qE "^[0-9-]+ .*\\b(up|down)\\b" "$replay" ||
    fail "at $degrees degrees the replay does not hold $expected alone: $(grep -v '^#' "$replay")"
done
echo "PASS"
