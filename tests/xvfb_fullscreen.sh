#!/usr/bin/env bash
# xvfb_fullscreen.sh -- F11 and Alt+Enter in the real window, with no window manager and under
# openbox: the first toggle fills the screen with the picture integer-scaled and centred, the
# second puts the window back where and as large as it was; the choice is saved in settings.ini and
# the next start opens in fullscreen.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare openbox /usr/bin/python3

wm_pid=""
trap 'cleanup; [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null' EXIT
start_xvfb
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"
settings=$tmp/config/varnox/settings.ini
shots=${XVFB_SHOTS:-}
screen_w=1280 screen_h=1024

# The window's own contents: under a window manager its reported place leaves out the frame.
shoot_window() {
  import -window "$window" "$tmp/raw.png" 2>/dev/null &&
    convert "$tmp/raw.png" -filter point -resize '240x320!' "$1"
}
geometry() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")" && echo "$X $Y $WIDTH $HEIGHT"
}
# The window is now "W H" in size, or "X Y W H" in place and size.
sized() { [ "$(geometry | cut -d' ' -f3,4)" = "$1" ]; }
placed() { [ "$(geometry)" = "$1" ]; }
# The title picture, scaled by 3 (the largest that fits 1280x1024 with room), centred on the screen.
picture_centred() {
  import -window root "$tmp/screen.png" 2>/dev/null || return 1
  convert "$tmp/screen.png" -crop "720x960+$(( (screen_w - 720) / 2 ))+$(( (screen_h - 960) / 2 ))" \
    +repage -filter point -resize '240x320!' "$tmp/centre.png" &&
    less_than "$(rmse "$tmp/centre.png" "$tmp/title_screen.png")" 0.05
}
toggle() {
  if [ "$1" = F11 ]; then press F11; else xdotool keydown alt keydown Return; sleep 0.1; xdotool keyup Return keyup alt; fi
}

check_toggles() {  # $1: a name for the screenshots
  rm -rf "$tmp/config"
  start_game
  convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
  shoot_until 100 "$tmp/enter.png" title_up "$tmp/enter.png" || fail "$1: no title picture"
  local before after
  before=$(geometry)
  toggle F11
  wait_for 60 sized "$screen_w $screen_h" ||
    fail "$1: F11 did not fill the screen (window $(geometry), was $before)"
  wait_for 30 picture_centred || fail "$1: in fullscreen the picture is not scaled by 3 and centred"
  [ -n "$shots" ] && mkdir -p "$shots" && cp "$tmp/screen.png" "$shots/fullscreen_$1.png"
  wait_for 20 grep -qx "fullscreen = yes" "$settings" || fail "$1: fullscreen was not saved"
  toggle alt-enter
  wait_for 60 placed "$before" ||
    fail "$1: Alt+Enter did not restore the window (now $(geometry), was $before)"
  import -window root "$tmp/screen.png"
  [ -n "$shots" ] && cp "$tmp/screen.png" "$shots/restored_$1.png"
  wait_for 20 grep -qx "fullscreen = no" "$settings" || fail "$1: leaving fullscreen was not saved"
  toggle F11
  wait_for 20 grep -qx "fullscreen = yes" "$settings" || fail "$1: the second F11 was not saved"
  press Escape
  expect_clean_end "Escape in fullscreen"

  # Remembered: the next start fills the screen at once, and F11 then gives a window.
  start_game
  wait_for 100 sized "$screen_w $screen_h" ||
    fail "$1: the saved fullscreen was not used at the next start (window $(geometry))"
  toggle F11
  wait_for 60 sized "720 960" ||
    fail "$1: F11 after a fullscreen start gave no 720x960 window ($(geometry))"
  press Escape
  expect_clean_end "Escape"
}

check_toggles no_wm
openbox >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_for 100 wm_ready || fail "openbox did not start"
check_toggles openbox
echo "PASS"
