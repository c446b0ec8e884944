#!/usr/bin/env bash
# xvfb_replay_folders.sh -- trouble with the replay and score files never stops the game or loses
# older data: a replays "folder" that is a file, a full disk, a damaged scores file; and the
# replays folder keeps the newest 100 plus the best scores' replays.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
start_xvfb

# One game to its game over (a still ship is shot down for good in about 90 s; a game quit
# mid-play is no score), then Escape.
# The game's "GameOver" at (0, 160), on black: the game-over screen draws nothing else there.
game_over_shown() {
  less_than 30 "$(measure count "$1" 0 160 64 16 255 255 255)" &&
    less_than 14000 "$(measure count "$1" 0 200 240 60 0 0 0)"
}
play_a_game() {
  start_game
  # A full disk: no write of the game's may grow a file (this shell's screenshots still may).
  [ "${2:-}" = full ] && { prlimit --fsize=0:0 --pid "$game_pid" || fail "cannot limit the game's writes"; }
  sleep 1; press z; sleep 0.6; press z
  shoot_until 1500 "$tmp/over.png" game_over_shown "$tmp/over.png" || fail "no game over ($1)"
  sleep 1  # the saves
  press Escape
  expect_clean_end "Escape at the game over ($1)"
}

# A file where the replays folder should be: one line, the scores are still saved.
export XDG_DATA_HOME=$tmp/blocked
mkdir -p "$XDG_DATA_HOME/varnox" && echo "not a folder" >"$XDG_DATA_HOME/varnox/replays"
play_a_game "replays folder blocked"
[ "$(grep -c 'cannot save the replay' "$tmp/game.log")" -eq 1 ] && [ "$(wc -l <"$tmp/game.log")" -eq 1 ] || fail "no one line about the replay: $(cat "$tmp/game.log")"
grep -q "^# varnox best scores" "$XDG_DATA_HOME/varnox/scores.tsv" || fail "the score was not saved"

# A replays folder that is a link is not the game's: nothing in it is saved or deleted, in one
# line. A scores file that is a link to a file of the player's (a dotfiles repository) stays a
# link, and the score goes into the file it names.
export XDG_DATA_HOME=$tmp/linked
mkdir -p "$XDG_DATA_HOME/varnox" "$tmp/elsewhere" "$tmp/dotfiles"
for i in $(seq 100 204); do echo "not the game's" >"$tmp/elsewhere/20200101-000$i-000-1.replay"; done
ln -s "$tmp/elsewhere" "$XDG_DATA_HOME/varnox/replays"
printf '# varnox best scores: score, ship, date, replay\n' >"$tmp/dotfiles/scores.tsv"
ln -s "$tmp/dotfiles/scores.tsv" "$XDG_DATA_HOME/varnox/scores.tsv"
play_a_game "linked replays folder and scores file"
grep -q "cannot save the replay: .*replays is not a folder of yours" "$tmp/game.log" &&
  [ "$(wc -l <"$tmp/game.log")" -eq 1 ] || fail "no one line about the linked replays folder: $(cat "$tmp/game.log")"
[ "$(ls "$tmp/elsewhere" | wc -l)" -eq 105 ] && ! grep -qv "not the game's" "$tmp/elsewhere"/* ||
  fail "the linked replays folder was changed: $(ls "$tmp/elsewhere" | wc -l) files"
[ -L "$XDG_DATA_HOME/varnox/scores.tsv" ] || fail "the linked scores file was replaced by a file"
[ "$(grep -c -v '^#' "$tmp/dotfiles/scores.tsv")" -eq 1 ] || fail "the score did not reach the linked file"

# A full disk (no write may grow a file; the game ignores the signal that would end it): the
# older replay and scores stay as they were.
export XDG_DATA_HOME=$tmp/full
mkdir -p "$XDG_DATA_HOME/varnox/replays"
old_replay=$XDG_DATA_HOME/varnox/replays/20200101-000000-000-1.replay
printf '# varnox replay 1\n# version 1.0.0\n# date 2020-01-01T00:00:00Z\n# seed 5\n# frames 9\n# end\n' >"$old_replay"
printf '# varnox best scores: score, ship, date, replay\n900\t2\t2020-01-01T00:00:00Z\t20200101-000000-000-1.replay\n' \
  >"$XDG_DATA_HOME/varnox/scores.tsv"
cp "$old_replay" "$tmp/old_replay"; cp "$XDG_DATA_HOME/varnox/scores.tsv" "$tmp/old_scores"
# The game's output goes through a FIFO, which the file size limit does not cover.
rm -f "$tmp/game.log"; mkfifo "$tmp/game.log"
cat "$tmp/game.log" >"$tmp/full.log" &
reader=$!
play_a_game "full disk" full
wait "$reader"; rm "$tmp/game.log"; mv "$tmp/full.log" "$tmp/game.log"
grep -q 'cannot save the replay' "$tmp/game.log" && grep -q 'cannot save the best scores' "$tmp/game.log" ||
  fail "no line about the full disk: $(cat "$tmp/game.log")"
cmp -s "$old_replay" "$tmp/old_replay" && cmp -s "$XDG_DATA_HOME/varnox/scores.tsv" "$tmp/old_scores" ||
  fail "a full disk changed the older files"
# The scores file's lock file stays, as locks do.
[ "$(ls -A "$XDG_DATA_HOME/varnox/replays" | wc -l)" -eq 1 ] &&
  [ "$(ls -A "$XDG_DATA_HOME/varnox" | grep -cv '\.lock$')" -eq 2 ] ||
  fail "a full disk left files behind: $(ls -AR "$XDG_DATA_HOME/varnox")"

# A damaged scores file is kept aside as it was; its good line carries over with the new game.
# 105 older replays: the oldest five go, except the one a best score names.
export XDG_DATA_HOME=$tmp/damaged
folder=$XDG_DATA_HOME/varnox
mkdir -p "$folder/replays"
for i in $(seq 100 204); do cp "$tmp/old_replay" "$folder/replays/20200101-000$i-000-1.replay"; done
echo "a note the player keeps" >"$folder/replays/notes.txt"
printf '# varnox best scores: score, ship, date, replay\n700\t1\t2020-01-01T00:00:00Z\t20200101-000100-000-1.replay\n\x01garbage\tline\n' \
  >"$folder/scores.tsv"
cp "$folder/scores.tsv" "$tmp/damaged_scores"
play_a_game "damaged scores"
aside=("$folder"/scores.tsv.damaged-*)
[ -f "${aside[0]}" ] && cmp -s "${aside[0]}" "$tmp/damaged_scores" || fail "the damaged scores file was not kept aside unchanged"
grep -q "kept it as ${aside[0]}" "$tmp/game.log" && [ "$(wc -l <"$tmp/game.log")" -eq 1 ] ||
  fail "not one line saying where the damaged file went: $(cat "$tmp/game.log")"
grep -qP '^700\t1\t2020-01-01T00:00:00Z\t20200101-000100-000-1.replay$' "$folder/scores.tsv" &&
  [ "$(grep -c -v '^#' "$folder/scores.tsv")" -eq 2 ] || fail "the scores are not the old good line and the new game: $(cat "$folder/scores.tsv")"
count=$(ls "$folder/replays" | grep -c '\.replay$')
[ "$count" -eq 101 ] || fail "$count replays kept, not the newest 100 and the best score's"
[ -f "$folder/replays/20200101-000100-000-1.replay" ] || fail "the best score's replay was deleted"
[ ! -e "$folder/replays/20200101-000101-000-1.replay" ] || fail "an old replay was kept"
[ -f "$folder/replays/notes.txt" ] || fail "a file the game did not make was deleted"
echo "PASS"
