#!/usr/bin/env bash
# xvfb_options.sh -- the options screen in the real game, through its keys alone: the music
# volume, fullscreen, rotation and the fire key changed from the pause screen are saved in
# settings.ini; started again the game is fullscreen with the picture turned (the runner's title
# frame turned, pixel for pixel) and the new key confirms into play.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
settings=$tmp/config/varnox/settings.ini
"$sim" --frames 200 --shot "200:$tmp/title.png" >/dev/null || fail "the runner drew no title"
# The shell's hint on the title is no frame of the game's.
mkdir -p "$(dirname "$settings")"
printf '[display]\ntitle_hint = off\n' >"$settings"
shot() { [ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/$1.png" "$XVFB_SHOTS/options_$1.png"; }

start_game --window --scale 2
enter_play
press p z
shoot_window "$tmp/screen.png"; shot screen
# The first line is the music volume: three steps down.
press Left Left Left
# Two lines down, fullscreen: on. Two more, rotation: a quarter turn clockwise.
press Down Down z Down Down Right
sleep 0.3
# From here the picture is turned: the list's down points left on the screen. Six lines on is
# the fire key: picked, then J pressed for it.
press Left Left Left Left Left Left z j
sleep 0.3
picture_turn=90 shoot_window "$tmp/turned.png"; shot turned
press Escape p
sleep 0.3
press Escape Escape Escape  # in play: pause, the question, the answer
expect_clean_end "Escape"

grep -qx "music = 70" "$settings" && grep -qx "fullscreen = yes" "$settings" &&
  grep -qx "rotate = 90" "$settings" && grep -qx "fire = J" "$settings" ||
  fail "settings.ini does not hold the changes: $(cat "$settings")"

# Started again: fullscreen on the 1280x1024 screen, the turned title scaled 4 times (1280x960)
# and centred, the black bands above and below.
start_game
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ] || fail "the game came back in a ${WIDTH}x$HEIGHT window, not fullscreen"
convert "$tmp/title.png" -rotate 90 -filter point -scale 400% "$tmp/want.png"
turned_title() {
  import -window root -crop "1280x960+$X+$((Y + 32))" +repage "$tmp/shown.png" 2>/dev/null &&
    [ "$(compare -metric AE "$tmp/shown.png" "$tmp/want.png" null: 2>&1)" = 0 ]
}
wait_for 50 turned_title ||
  fail "the title is not the runner's turned (AE $(compare -metric AE "$tmp/shown.png" "$tmp/want.png" null: 2>&1))"
cp "$tmp/shown.png" "$tmp/restarted.png"; shot restarted
# J, the new fire key, confirms twice into play (the score line shows, the picture turned back).
in_play() {
  import -window root -crop "1280x960+$X+$((Y + 32))" +repage "$tmp/raw.png" 2>/dev/null &&
    convert "$tmp/raw.png" -rotate -90 -filter point -resize '240x320!' "$tmp/play.png" &&
    shows_score "$tmp/play.png"
}
press j; sleep 0.5; press j
wait_for 80 in_play || fail "J did not confirm into play"
press Escape Escape Escape  # in play: pause, the question, the answer
expect_clean_end "Escape"
echo "PASS"
