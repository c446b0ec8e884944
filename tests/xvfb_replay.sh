#!/usr/bin/env bash
# xvfb_replay.sh -- a game played in a real window with real key presses is recorded faithfully:
# the runner, given the replay file, ends in exactly the state the window game wrote at exit.
# Also: the quit game is no best score, and nothing is written outside the game's XDG folders.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool /usr/bin/python3

export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg/data XDG_CONFIG_HOME=$tmp/xdg/config
export XDG_CACHE_HOME=$tmp/xdg/cache SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$tmp/out"
touch "$tmp/before"
start_xvfb

start_game --dump-final "$tmp/out/final.json"
sleep 1
press z          # title: start
sleep 0.6
press z          # ship select: the first ship
sleep 3.5        # the sortie
# Fire held, then held with a climb towards the fliers, then taps far shorter than a frame, then
# a still ship until it is hit.
xdotool keydown z; sleep 1.2; xdotool keydown Up; sleep 1; xdotool keyup Up z
for _ in 1 2 3 4 5 6; do xdotool key --delay 0 z; sleep 0.15; done
sleep 20  # a hit comes after about 10 s; a loaded machine runs fewer frames a second
press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape"

replays=("$XDG_DATA_HOME"/varnox/replays/*.replay)
[ "${#replays[@]}" -eq 1 ] && [ -s "${replays[0]}" ] || fail "not one replay file: ${replays[*]}"
replay=${replays[0]}
head -n 1 "$replay" | grep -qx '# varnox replay 1' || fail "the replay has no header: $(head -n 3 "$replay")"
grep -qE '^[0-9]+ z$' "$replay" || fail "no one-frame tap of z was recorded: $(cat "$replay")"
grep -qE '^[0-9]+-[0-9]+ z\+up$' "$replay" || fail "no held climb was recorded: $(cat "$replay")"
[ -s "$tmp/out/final.json" ] || fail "--dump-final wrote nothing: $(cat "$tmp/game.log")"

# The runner reads the seed and the length from the header.
"$sim" --keys "$replay" --dump "$tmp/sim.json" --dump-final "$tmp/sim_final.json" ||
  fail "the runner refused the replay"
cmp -s "$tmp/out/final.json" "$tmp/sim_final.json" || fail "the runner's final state differs from the window game's"
tail -n 1 "$tmp/sim.json" | cmp -s - "$tmp/out/final.json" ||
  fail "the runner's last frame differs from the window game's final state"
/usr/bin/python3 - "$tmp/out/final.json" "$tmp/sim.json" <<'PY' || fail "the recorded game did not lose a life and fire"
import json, sys
state = json.load(open(sys.argv[1]))
print("final state: frame", state["frame"], "scene", state["scene"], "lives", state["lives"],
      "score", state["score"])
fired = any('"shots": [{' in line for line in open(sys.argv[2]))
sys.exit(0 if state["scene"] == 0 and state["lives"] < 5 and fired else 1)
PY

# The game ended by Escape mid-play is in the replay as a quit game, and no best score.
grep -qE '^# game 1 ship 1 score [0-9]+ frames [0-9]+-[0-9]+ end quit' "$replay" ||
  fail "the replay does not name the quit game: $(grep '^# game' "$replay")"
"$game" --scores >"$tmp/scores.txt" 2>&1
grep -q "$(basename "$replay")" "$tmp/scores.txt" && fail "--scores lists the quit game: $(cat "$tmp/scores.txt")"

# Watched in the window (at 4x), the replay ends in that same state too, after holding its last
# picture, and records nothing new.
start_game --replay "$replay" --dump-final "$tmp/out/watched.json"
sleep 0.3; xdotool key Tab; sleep 0.1; xdotool key Tab
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
expect_clean_end "the end of the replay"
cmp -s "$tmp/out/watched.json" "$tmp/out/final.json" || fail "watching the replay ended in another state"
[ "$(ls "$XDG_DATA_HOME"/varnox/replays | wc -l)" -eq 1 ] || fail "watching a replay recorded one"

# Only the game's folders gained files (the cache folder holds the game's remembered font and the
# font and GL libraries' own caches); the repository none. Git's own folder is left out: objects
# a local clone shares by hard link with its origin are touched by commits made there.
outside=$(find "$tmp/home" "$tmp/xdg" -newer "$tmp/before" -type f \
  ! -path "$XDG_DATA_HOME/varnox/*" ! -path "$XDG_CONFIG_HOME/varnox/*" ! -path "$XDG_CACHE_HOME/*")
repo=$(find . \( -path ./build -o -path ./.git \) -prune -o -newer "$tmp/before" -type f -print | head)
[ -z "$outside$repo" ] || fail "files written outside the game's folders: $outside $repo"
# SIGTERM and SIGHUP (SDL turns both into a quit) mid-play also end with the replay saved; the
# title's third item, with no game played, leaves none.
for ending in sigterm sighup title_quit; do
  export XDG_DATA_HOME=$tmp/xdg/$ending
  start_game
  sleep 1
  case $ending in
    sigterm) press z; sleep 0.6; press z; sleep 4; kill -TERM "$game_pid" ;;
    sighup) press z; sleep 0.6; press z; sleep 4; kill -HUP "$game_pid" ;;
    *) press Down Down z ;;
  esac
  expect_clean_end "$ending"
  saved=("$XDG_DATA_HOME"/varnox/replays/*.replay)
  if [ "$ending" = title_quit ]; then
    [ -e "${saved[0]}" ] && fail "a session without a game saved a replay: ${saved[*]}"
    continue
  fi
  [ -f "${saved[0]}" ] && tail -n 1 "${saved[0]}" | grep -qx '# end' || fail "no replay saved on $ending"
  "$sim" --keys "${saved[0]}" --dump-only scene --dump - >/dev/null || fail "the replay saved on $ending does not run"
done
echo "PASS"
