#!/usr/bin/env bash
# xvfb_music_seek.sh -- after a load the tune plays on from the saved frame's point, not from its
# beginning: through SDL's disk audio driver, the sound test's tune is saved to slot 1 a few seconds
# in, played on, and loaded; the second after the load is found in the first play's recording
# where the save was (cross-correlation), the tune's opening being somewhere else entirely.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert /usr/bin/python3
[ -r /usr/share/sounds/sf2/TimGM6mb.sf2 ] || fail "TimGM6mb is not installed (tools/setup.sh installs it)"

start_xvfb
audio=$tmp/audio.raw
bps=$((44100 * 2 * 2))
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home"
unset SDL_SOUNDFONTS SDL_DISKAUDIODELAY

start_game --practice
convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
shoot_until 50 "$tmp/title.png" title_up "$tmp/title.png" || fail "no title picture"
press Down z  # the sound test
sleep 1
from=$(file_size "$audio")
press z  # its tune
sleep 5  # long enough for its samples to be rendered as well
save_at=$(file_size "$audio")
xdotool keydown shift; press F1; xdotool keyup shift
sleep 3
load_at=$(file_size "$audio")
press F1
wait_for 50 size_at_least "$audio" $((load_at + 3 * bps)) || fail "the disk output stopped"
press Escape
expect_clean_end "Escape in the sound test"
grep -q "cannot be started midway" "$tmp/game.log" && { cat "$tmp/game.log"; fail "the tune was not rendered"; }

# Where a second of sound from half a second after the load shows best in the first play's
# recording: "SECONDS_IN CORRELATION".
read -r found score < <(/usr/bin/python3 - "$audio" "$from" "$load_at" <<'PY'
import sys, numpy
data = numpy.fromfile(sys.argv[1], dtype="<i2").astype(numpy.float64)
mono = (data[0::2] + data[1::2])[::4]  # 11025 a second is plenty to tell places apart
rate = 44100 // 4
first, load = int(sys.argv[2]) // 4 // 4, int(sys.argv[3]) // 4 // 4
piece = mono[load + rate // 2: load + rate // 2 + rate]
region = mono[first: first + 8 * rate]
n = 1 << int(numpy.ceil(numpy.log2(len(region) + len(piece))))
corr = numpy.fft.irfft(numpy.fft.rfft(region, n) * numpy.conj(numpy.fft.rfft(piece, n)), n)
corr = corr[: len(region) - len(piece)]
energy = numpy.sqrt(numpy.convolve(region * region, numpy.ones(len(piece)), "valid")[: len(corr)])
norm = corr / (numpy.maximum(energy, 1e-9) * numpy.linalg.norm(piece))
best = int(numpy.argmax(norm))
print(f"{best / rate:.2f} {norm[best]:.3f}")
PY
)
expected=$(awk -v a="$save_at" -v f="$from" -v b="$bps" 'BEGIN { printf "%.2f", (a - f) / b + 0.5 }')
echo "the second after the load matches the first play at ${found:-?} s (correlation ${score:-?}); the save was at about $expected s"
less_than 0.8 "${score:-0}" || fail "the sound after the load is not the tune's"
less_than "$(awk -v x="$found" -v e="$expected" 'BEGIN { d = x - e; print d < 0 ? -d : d }')" 0.75 ||
  fail "after the load the tune plays from ${found} s, not from the save's ${expected} s"
echo "music: after a load the tune goes on from the saved frame"
