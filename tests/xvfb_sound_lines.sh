#!/usr/bin/env bash
# xvfb_sound_lines.sh -- a damaged wave clip and a damaged or empty tune get the same lines in the
# window build as in the headless runner, the game's own lines (not the mixer's or FluidSynth's).
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

real_game=$(realpath "$1")
sim=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool

# A copy of data/ with a clip cut in half and the tune given as $1 (a file's contents).
make_data() {
  rm -rf "$tmp/play" && mkdir -p "$tmp/play/data"
  for file in data/*; do ln -s "$PWD/$file" "$tmp/play/data/"; done
  rm "$tmp/play/data/b.wav" "$tmp/play/data/dadada.mid"
  head -c 30000 data/b.wav >"$tmp/play/data/b.wav"
  printf '%b' "$1" >"$tmp/play/data/dadada.mid"
}

game=$real_game

start_xvfb
export SDL_AUDIODRIVER=dummy VARNOX_DATA_DIR=$tmp/play
printf '2 down\n4 z\n6 z\n' >"$tmp/keys"
for tune in '' 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\377\57\0' 'MThd\0\0\0\6\0\1\0\2'; do
  make_data "$tune"
  "$sim" --frames 20 --keys "$tmp/keys" 2>"$tmp/sim.err"
  [ "$(wc -l <"$tmp/sim.err")" -eq 2 ] || fail "the runner printed: $(cat "$tmp/sim.err")"
  start_game
  # The clip's line comes from start-up: after it the title takes keys. Then into the sound
  # test, and the theme until its line is there (a slow build may miss a first press).
  wait_for 300 grep -q "sound ./data/b.wav" "$tmp/game.log" || fail "no line for the clip"
  sleep 0.5
  press Down z
  for _ in $(seq 20); do
    grep -q "music ./data/dadada.mid" "$tmp/game.log" && break
    press z
    sleep 0.3
  done
  xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
  expect_clean_end "Escape after the sound test"
  diff "$tmp/sim.err" "$tmp/game.log" ||
    fail "the window build's lines differ from the runner's (tune: '$tune')"
done
echo "PASS"
