#!/usr/bin/env bash
# xvfb_pacing.sh -- the frame loop with the input read late (input_delay = auto, the default) and
# early (off): the pacing log names the way the settings file chose, and every frame the game ran
# was paced, none skipped: the saved replay holds the frames paced and the last one, whose Escape
# ended the game before it was presented.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool

start_xvfb
export SDL_AUDIODRIVER=dummy VARNOX_FPS_LOG=1 HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_CACHE_HOME="$tmp/cache" XDG_STATE_HOME="$tmp/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"

logged() { grep -q "steps/s" "$tmp/game.log"; }

for setting in "" "input_delay = auto" "input_delay = off"; do
  case $setting in
    *off) expected="input read at the frame's start" ;;
    *) expected="input read [0-9.]* ms before the deadline" ;;
  esac
  printf '[display]\n%s\n' "$setting" >"$XDG_CONFIG_HOME/varnox/settings.ini"
  export XDG_DATA_HOME="$tmp/data-${#setting}"
  start_game
  press Down Up  # a few keys read on the way
  sleep 0.5; press z; sleep 0.6; press z; sleep 4  # into play: a session without a game saves no replay
  wait_for 300 logged || fail "[$setting] no pacing line: $(cat "$tmp/game.log")"
  grep -q "steps/s (timer, $expected)" "$tmp/game.log" ||
    fail "[$setting] the pacing line does not say '$expected': $(cat "$tmp/game.log")"
  press Escape Escape Escape  # in play: the pause, its question, the answer
  expect_clean_end "Escape"
  paced=$(sed -n 's/^varnox: \([0-9]*\) frames paced, [0-9]* late$/\1/p' "$tmp/game.log")
  replay=$(ls "$XDG_DATA_HOME"/varnox/replays/*.replay 2>/dev/null | head -n 1)
  [ -n "$replay" ] || fail "[$setting] no replay was saved"
  frames=$(sed -n 's/^# frames \([0-9]*\)$/\1/p; s/^frames \([0-9]*\)$/\1/p' "$replay" | head -n 1)
  [ -n "$paced" ] && [ -n "$frames" ] && [ $((paced + 1)) = "$frames" ] ||
    fail "[$setting] $paced frames paced, but the replay holds $frames: $(cat "$tmp/game.log")"
done
echo "PASS"
