#!/usr/bin/env bash
# xvfb_present.sh -- the window shows the game's frame pixel for pixel, by our own upscale and by
# the X server's scaling, with the input read late or early; and a frame that stays the same
# (the title) is drawn again when the window is uncovered, resized or the overlay changes.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare display

export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_STATE_HOME="$tmp/state"
start_xvfb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"
# The shell's hint on the title is no frame of the game's.
printf '[display]\ntitle_hint = off\n' >"$XDG_CONFIG_HOME/varnox/settings.ini"
"$sim" --frames 90 --shot "90:$tmp/title.png" >/dev/null || fail "the runner drew no title"
convert -size 1280x1024 xc:red "$tmp/cover.png"

# The window's client area as it is, and the title as it should show there: at the largest whole
# scale that fits, crisp, centred on black.
shoot_raw() {
  local WINDOW X Y WIDTH HEIGHT SCREEN scale
  eval "$(xdotool getwindowgeometry --shell "$window")" || return 1
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tmp/shown.png" 2>/dev/null ||
    return 1
  scale=$((WIDTH / 240 < HEIGHT / 320 ? WIDTH / 240 : HEIGHT / 320))
  convert "$tmp/title.png" -filter point -resize "$((240 * scale))x$((320 * scale))!" \
    -background black -gravity center -extent "${WIDTH}x${HEIGHT}" "$tmp/expected.png"
}
differing_pixels() { compare -metric AE "$tmp/shown.png" "$tmp/expected.png" null: 2>&1; }
shows_title() { shoot_raw && [ "$(differing_pixels)" = 0 ]; }
shows_other() { shoot_raw && [ "$(differing_pixels)" != 0 ]; }
expect_title() {
  wait_for "$1" shows_title || fail "$present: $2 (pixels off: $(differing_pixels))"
}

for present in cpu server; do
  export VARNOX_PRESENT=$present
  start_game
  expect_title 100 "the window does not show the title exactly"

  # Another window over it and gone again: the uncovered part must be drawn again.
  display -geometry +0+0 "$tmp/cover.png" &
  cover=$!
  wait_for 50 shows_other || fail "$present: the cover window never showed"
  kill "$cover"
  wait "$cover" 2>/dev/null
  expect_title 30 "the title was not drawn again once uncovered"

  # The volume notice comes and goes over the unchanged title.
  press F10
  wait_for 10 shows_other || fail "$present: the volume notice did not show"
  expect_title 40 "the notice did not go"

  # Half the size: the title at 2x, centred, borders black.
  xdotool windowsize --sync "$window" 500 700
  expect_title 30 "the title was not drawn again at the new size"
  end_game
done

# The input read early (input_delay = off) shows the same frames.
unset VARNOX_PRESENT
printf '[display]\ninput_delay = off\ntitle_hint = off\n' >"$XDG_CONFIG_HOME/varnox/settings.ini"
present="input_delay = off"
start_game
expect_title 100 "the window does not show the title exactly"
echo "PASS"
