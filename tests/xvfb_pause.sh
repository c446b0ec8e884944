#!/usr/bin/env bash
# xvfb_pause.sh -- pause in the real window: P shows the dimmed frame with PAUSED over it and the
# picture stands still without a busy core; the second P lets play move on; Escape asks, then quits while
# paused; losing the focus pauses until P; a key held through a pause acts only as the game's
# latch rules allow, a tap made while paused is dropped, and the music stands still. The pad's
# Start: see xvfb_pad.sh.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare xmessage /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"
start_game
enter_play
sleep 0.5

press p
sleep 0.3
shoot_window "$tmp/paused1.png"
read -r utime stime < <(awk '{ print $14, $15 }' "/proc/$game_pid/stat")
sleep 1
shoot_window "$tmp/paused2.png"
read -r utime2 stime2 < <(awk '{ print $14, $15 }' "/proc/$game_pid/stat")
[ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/paused1.png" "$XVFB_SHOTS/"

[ "$(rmse "$tmp/paused1.png" "$tmp/paused2.png")" = 0 ] ||
  fail "the paused picture changed within a second (RMSE $(rmse "$tmp/paused1.png" "$tmp/paused2.png"))"
# "PAUSED" in white across the middle, over a frame dimmed well below the live one's brightness.
white=$(measure count "$tmp/paused1.png" 60 126 120 22 255 255 255)
less_than 60 "$white" || fail "no PAUSED over the frame ($white white pixels)"
less_than "$(convert "$tmp/paused1.png" -format '%[fx:mean]' info:)" \
  "$(convert "$tmp/enter.png" -format '%[fx:mean]' info:)" || fail "the paused frame is not dimmed"
# Clock ticks (1/100 s) of CPU over the second paused: far below a spinning core's 100.
ticks=$(( utime2 + stime2 - utime - stime ))
[ "$ticks" -lt 50 ] || fail "paused, the game used $ticks/100 s of CPU in a second"

press p
sleep 0.5
shoot_window "$tmp/resumed.png"
less_than 0.02 "$(rmse "$tmp/resumed.png" "$tmp/paused2.png")" || fail "play did not move on after the second P"
sleep 0.3
shoot_window "$tmp/resumed2.png"
less_than 0.005 "$(rmse "$tmp/resumed.png" "$tmp/resumed2.png")" || fail "play stands still after the second P"

# Losing the focus pauses, and the game stays paused with the focus back until P.
xmessage -name other "another window" 2>/dev/null &
other_pid=$!
other=""
wait_for 50 xdotool search --onlyvisible --classname other &&
  other=$(xdotool search --onlyvisible --classname other | head -n 1)
[ -n "$other" ] || fail "no other window to take the focus"
xdotool windowfocus --sync "$other"
sleep 0.3
xdotool windowfocus --sync "$window"
sleep 0.5
shoot_window "$tmp/unfocused1.png"
sleep 1
shoot_window "$tmp/unfocused2.png"
kill "$other_pid"
less_than 60 "$(measure count "$tmp/unfocused1.png" 60 126 120 22 255 255 255)" || fail "losing the focus did not pause"
[ "$(rmse "$tmp/unfocused1.png" "$tmp/unfocused2.png")" = 0 ] || fail "with the focus back, the game went on by itself"
press p
sleep 0.5
shoot_window "$tmp/refocused.png"
less_than 0.02 "$(rmse "$tmp/refocused.png" "$tmp/unfocused2.png")" || fail "P did not resume after the focus came back"

# Escape while paused in play asks first; the second Escape, the answer, ends the game.
press Pause
sleep 0.3
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
sleep 0.3
kill -0 "$game_pid" 2>/dev/null || fail "Escape while paused in play ended the game without asking"
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
expect_clean_end "Escape answering the pause's question"
# The latch rules across a pause, in the sound test (the number beside BGM TEST at 200, 20): Right
# held through a pause steps the number only once, and a tap made while paused is dropped.
audio=$tmp/audio.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=20
start_game
shoot_until 50 "$tmp/title.png" title_up "$tmp/title.png" || fail "no title picture in the second run"
press Down z
sleep 0.5
number() { shoot_window "$tmp/$1.png" && convert "$tmp/$1.png" -crop 24x16+200+20 +repage "$tmp/$1_number.png"; }
number zero
xdotool keydown Right; sleep 0.3
number one
less_than 0.01 "$(rmse "$tmp/zero_number.png" "$tmp/one_number.png")" || fail "Right did not step the number"
press p
sleep 0.3
press p
sleep 0.4
number held
xdotool keyup Right; sleep 0.2
[ "$(rmse "$tmp/one_number.png" "$tmp/held_number.png")" = 0 ] || fail "Right held through a pause stepped the number again"
press p
press Right
press p
sleep 0.4
number tapped
[ "$(rmse "$tmp/one_number.png" "$tmp/tapped_number.png")" = 0 ] || fail "a tap made while paused reached the game"
press Right
sleep 0.3
number two
less_than 0.01 "$(rmse "$tmp/one_number.png" "$tmp/two_number.png")" || fail "Right after the pauses did not step the number"

# The music stands still while paused: back to the tune, start it, pause, and the disk output is
# silent until the second P.
press Left Left
press z
wait_for 50 size_at_least "$audio" $(( $(file_size "$audio") + 88200 ))
press p
sleep 0.3
from=$(file_size "$audio")
sleep 1
read -r _ peak _ <<<"$(measure audio "$audio" "$from" "$(file_size "$audio")")"
[ "$peak" = 0.0000 ] || fail "sound went on while paused (peak $peak)"
press p
sleep 0.5
read -r _ peak _ <<<"$(measure audio "$audio" "$(( $(file_size "$audio") - 44100 ))" "$(file_size "$audio")")"
less_than 0.01 "$peak" || fail "the tune did not go on after the pause (peak $peak)"
press Escape
expect_clean_end "Escape in the sound test"
echo "PASS"
