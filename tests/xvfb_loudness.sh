#!/usr/bin/env bash
# xvfb_loudness.sh -- the game's sound never clips, measured through SDL's disk audio driver in the
# real game, once with the soundfont it pins (TimGM6mb) and once with FluidR3 chosen through
# SDL_SOUNDFONTS, as when FluidR3 is the system default and TimGM6mb is not installed (the
# machine's alternatives are left alone): 60 s of the sound test's tune peak between -6 and -1
# dBFS, and neither the tune nor a boss fight played in the window has a sample at full scale.
# The two soundfonts run side by side, each in its own X server.
# Arguments: the game, then the headless runner, then (when run by itself) the soundfont.
set -uo pipefail

game=$1
if [ $# -lt 3 ]; then
  for font in timgm6mb fluidr3; do bash "$0" "$1" "$2" "$font" >"${TMPDIR:-/tmp}/loudness.$$.$font" 2>&1 & done
  status=0
  wait %1 || status=1
  wait %2 || status=1
  for font in timgm6mb fluidr3; do cat "${TMPDIR:-/tmp}/loudness.$$.$font"; rm -f "${TMPDIR:-/tmp}/loudness.$$.$font"; done
  [ "$status" -eq 0 ] && echo "PASS"
  exit "$status"
fi
font=$3
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3
case $font in
  timgm6mb) unset SDL_SOUNDFONTS; sf=/usr/share/sounds/sf2/TimGM6mb.sf2 ;;
  fluidr3) export SDL_SOUNDFONTS=/usr/share/sounds/sf2/FluidR3_GM.sf2; sf=$SDL_SOUNDFONTS ;;
esac
[ -r "$sf" ] || fail "$sf is not installed (tools/setup.sh installs it)"

start_xvfb
audio=$tmp/audio.raw
bytes_per_second=$((44100 * 2 * 2))
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" XDG_CONFIG_HOME="$tmp/config"

# "full-scale count, peak dBFS, RMS dBFS, samples past the limiter's knee" of the raw s16le stereo between two byte offsets.
loudness() {
  /usr/bin/python3 - "$audio" "$1" "$2" <<'PY'
import math, sys, numpy
start, stop = (int(a) // 4 * 4 for a in sys.argv[2:4])
with open(sys.argv[1], "rb") as f:
    f.seek(start)
    s = numpy.frombuffer(f.read(stop - start), dtype="<i2").astype(numpy.int64)
full = int(numpy.count_nonzero((s >= 32767) | (s <= -32768)))
peak = max(1, int(numpy.abs(s).max()) if s.size else 1) / 32768
rms = max(1e-9, math.sqrt(float((s * s).mean())) / 32768 if s.size else 0)
bent = int(numpy.count_nonzero(numpy.abs(s) > 16384))
print(full, f"{20 * math.log10(peak):.2f}", f"{20 * math.log10(rms):.2f}", bent)
PY
}

# The tune: with a 1 ms wait per buffer the disk driver renders about 20 times faster than real
# time, so 60 s take a few seconds; they are counted from the tune's first sound.
export SDL_DISKAUDIODELAY=1
start_game
convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
shoot_until 50 "$tmp/title.png" title_up "$tmp/title.png" || fail "no title picture"
# White row texts at x 32 and the title's cursor beside the tune's row.
is_sound_test() {
  less_than 300 "$(measure count "$1" 32 20 80 48 255 255 255)" &&
    less_than 0.9 "$(measure sprite "$1" 0 12 data/title.png 0 321 32 32)"
}
press Down z
shoot_until 50 "$tmp/sound_test.png" is_sound_test "$tmp/sound_test.png" || fail "no sound test"
from=$(file_size "$audio")
press z
first_sound() {
  /usr/bin/python3 - "$audio" "$from" <<'PY'
import sys, numpy
start = int(sys.argv[2]) // 4 * 4
with open(sys.argv[1], "rb") as f:
    f.seek(start)
    s = numpy.frombuffer(f.read(), dtype="<i2")
loud = numpy.flatnonzero(numpy.abs(s) > 0)
print(start + int(loud[0]) // 2 * 4 if loud.size else "")
PY
}
tune_heard() { [ -n "$(first_sound)" ]; }
wait_for 300 tune_heard || fail "the tune is not heard"
from=$(first_sound)
to=$((from + 60 * bytes_per_second))
wait_for 600 size_at_least "$audio" "$to" || fail "the disk output did not reach 60 s of the tune"
read -r full peak rms bent <<<"$(loudness "$from" "$to")"
echo "$font: tune, 60 s: $full full-scale samples, peak $peak dBFS, RMS $rms dBFS, $bent past -6 dBFS"
[ "$full" -eq 0 ] || fail "$font: the tune has $full samples at full scale"
less_than -6 "$peak" && less_than "$peak" -1 || fail "$font: the tune peaks at $peak dBFS, not between -6 and -1"
press Escape
expect_clean_end "Escape in the sound test"

# The boss fight in real time: park bottom left with fire held through the climb; once the boss
# has come down, fly under it and fire on until its attacks have played a while.
rm -f "$audio"
export SDL_DISKAUDIODELAY=20
start_game
enter_play
xdotool keydown Left keydown Down; sleep 2; xdotool keyup Left keyup Down
xdotool keydown z
play_start=$SECONDS
sleep 90
# The boss has come down far enough to show its middle (slow machines take longer to get there).
boss_here() {
  shoot_window "$tmp/boss.png" &&
    less_than 0.5 "$(measure find "$tmp/boss.png" data/skyship.png 48 30 64 48 | cut -d' ' -f3)"
}
until boss_here; do
  [ $((SECONDS - play_start)) -lt 240 ] || fail "$font: no boss on the screen after $((SECONDS - play_start)) s of play"
  sleep 1
done
boss_from=$(file_size "$audio")
xdotool keydown Right; sleep 1.2; xdotool keyup Right
sleep 16
shoot_window "$tmp/boss.png"
xdotool keyup z
[ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/boss.png" "$XVFB_SHOTS/boss_$font.png"
end=$(file_size "$audio")
read -r full peak rms bent <<<"$(loudness 0 "$end")"
echo "$font: whole boss run, $(( end / bytes_per_second )) s: $full full-scale samples, peak $peak dBFS, RMS $rms dBFS, $bent past -6 dBFS"
[ "$full" -eq 0 ] || fail "$font: the boss run has $full samples at full scale"
read -r full peak rms bent <<<"$(loudness "$boss_from" "$end")"
echo "$font: the boss fight itself, $(( (end - boss_from) / bytes_per_second )) s: peak $peak dBFS, RMS $rms dBFS, $bent past -6 dBFS"
press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape in play"
