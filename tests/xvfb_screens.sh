#!/usr/bin/env bash
# xvfb_screens.sh -- the real game in Xvfb driven by real key presses: title, ship select, sortie and
# play in screenshots, and the sound test's effects and tune heard in SDL's disk audio output.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
audio=$tmp/audio.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=20
# Raw signed 16-bit stereo at 44.1 kHz.
bytes_per_second=$((44100 * 2 * 2))

convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
shots=${XVFB_SHOTS:-}

# Keeps a copy of a screenshot for a person to look at when XVFB_SHOTS names a directory.
keep() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$tmp/$1.png" "$shots/"; return 0; }

# The title picture with the cursor (the 32 x 32 at 0, 321 of the same picture) beside item $2.
is_title() {
  less_than "$(rmse "$1" "$tmp/title_screen.png")" 0.05 &&
    less_than 0.9 "$(measure sprite "$1" 64 $((182 + 32 * $2)) data/title.png 0 321 32 32)"
}
# Ship 0 chosen, unfaded, with the red prompt over the top-left: nothing red there on the picture.
is_ship_select() {
  less_than 0.15 "$(rmse "$1" "$tmp/title_screen.png")" &&
    less_than "$(rmse "$1" data/jikidetect.png)" 0.1 &&
    less_than 300 "$(measure count "$1" 0 0 176 16 255 0 0)"
}
# Nearly every pixel is a colour of the take-off picture (the rest is the ship).
is_sortie() { less_than 0.9 "$(measure share "$1" data/syutugeki.png)"; }
moved_on() { less_than 0.01 "$(rmse "$1" "$2")"; }
# The score line's white text at (70, 0).
shows_score() { less_than 100 "$(measure count "$1" 70 0 104 16 255 255 255)"; }
# White row texts at x 32 and the title's cursor beside row $2.
is_sound_test() {
  less_than 300 "$(measure count "$1" 32 20 80 48 255 255 255)" &&
    less_than 0.9 "$(measure sprite "$1" 0 $((12 + 16 * $2)) data/title.png 0 321 32 32)"
}

# Loudness of the disk output between two byte offsets: "rms peak clipped".
loudness() { measure audio "$audio" "$1" "$2"; }
# The byte offset $2 seconds of sound after (or before) offset $1.
at() { awk -v o="$1" -v s="$2" -v b="$bytes_per_second" 'BEGIN { print int(o + s * b) }'; }
# Waits until the disk output holds $2 seconds of sound after byte offset $1.
wait_for_audio() {
  wait_for "$(awk -v s="$2" 'BEGIN { print int(50 + 20 * s) }')" size_at_least "$audio" "$(at "$1" "$2")" ||
    fail "the disk audio output stopped growing"
}

# First run: title -> ship select -> fade -> sortie -> play.
start_game
shoot_until 50 "$tmp/title.png" is_title "$tmp/title.png" 0 ||
  fail "no title picture with the cursor on the first item (RMSE $(rmse "$tmp/title.png" "$tmp/title_screen.png"))"
keep title
press z
shoot_until 30 "$tmp/select.png" is_ship_select "$tmp/select.png" ||
  fail "confirm on the title did not show the ship select with its red prompt"
keep select
press z
shoot_until 40 "$tmp/sortie.png" is_sortie "$tmp/sortie.png" ||
  fail "confirm on the ship select did not fade into the sortie"
keep sortie
shoot_until 20 "$tmp/sortie_later.png" moved_on "$tmp/sortie_later.png" "$tmp/sortie.png" ||
  fail "the sortie stands still"
shoot_until 50 "$tmp/play.png" shows_score "$tmp/play.png" || fail "the sortie did not lead into play"
keep play
# In play Escape pauses, the second asks whether to quit, the third quits.
press Escape Escape Escape
expect_clean_end "Escape in play"

# Second run: title -> Down -> confirm opens the sound test. The effects are played first, while the
# mix is otherwise silent, so each one's own loudness can be read; then the tune.
rm -f "$audio"
start_game
shoot_until 50 "$tmp/title.png" is_title "$tmp/title.png" 0 || fail "no title in the second run"
press Down
shoot_until 20 "$tmp/title_down.png" is_title "$tmp/title_down.png" 1 ||
  fail "Down on the title did not move the cursor to the second item"
press z
shoot_until 30 "$tmp/sound_test.png" is_sound_test "$tmp/sound_test.png" 0 ||
  fail "confirm on the second item did not open the sound test"
keep sound_test
press Down
shoot_until 20 "$tmp/sound_test_se.png" is_sound_test "$tmp/sound_test_se.png" 1 ||
  fail "Down in the sound test did not move the cursor to the effect row"

# Each effect is measured from where it starts in the output: on a loaded machine a key may reach
# the game a good part of a second after the offset taken before pressing it.
before=$(file_size "$audio")
read -r rms peak _ <<<"$(loudness 0 "$before")"
[ "$peak" = 0.0000 ] || fail "sound before anything was played (peak $peak)"

press z
wait_for_audio "$before" 3.0
boom=$(measure onset "$audio" "$before")
[ "$boom" -ge 0 ] || fail "effect 00 (explosion) is not heard: silence for 3 s after confirm"
wait_for_audio "$boom" 1.0
read -r rms peak _ <<<"$(loudness "$boom" "$(at "$boom" 0.8)")"
less_than 0.02 "$rms" && less_than 0.2 "$peak" ||
  fail "effect 00 (explosion) is not heard: rms $rms, peak $peak"

press Right
hit=$(file_size "$audio")
read -r rms peak _ <<<"$(loudness "$(at "$hit" -0.1)" "$hit")"
[ "$peak" = 0.0000 ] || fail "the explosion still sounds 1 s after it started (peak $peak)"
press z
wait_for_audio "$hit" 3.0
onset=$(measure onset "$audio" "$hit")
[ "$onset" -ge 0 ] || fail "effect 01 (hit) is not heard: silence for 3 s after confirm"
wait_for_audio "$onset" 0.6
read -r rms peak _ <<<"$(loudness "$onset" "$(at "$onset" 0.4)")"
less_than 0.2 "$peak" || fail "effect 01 (hit) is not heard: peak $peak"
read -r rms peak _ <<<"$(loudness "$(at "$onset" 0.4)" "$(at "$onset" 0.6)")"
[ "$peak" = 0.0000 ] || fail "the short hit effect still sounds 0.4 s after it started: was it effect 01? (peak $peak)"

press Up
tune=$(file_size "$audio")
press z
wait_for_audio "$tune" 1.5
read -r rms peak clipped <<<"$(loudness "$tune" "$(at "$tune" 1.5)")"
less_than 0.04 "$rms" || fail "the tune is not heard: rms $rms, peak $peak"
less_than "$clipped" 0.001 || fail "the tune is distorted: $clipped of its samples are at full scale"
shoot_window "$tmp/sound_test_tune.png" && keep sound_test_tune

press Escape
expect_clean_end "Escape in the sound test"
echo "PASS"
