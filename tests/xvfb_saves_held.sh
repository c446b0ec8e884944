#!/usr/bin/env bash
# xvfb_saves_held.sh -- a game over's saves never hold the game up: while another program holds
# the best scores' lock (another copy saving, a slow disk), the game saves its replay, keeps
# answering keys and drawing, and ends only once its score is written, when the lock is let go.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert flock

export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_STATE_HOME="$tmp/state"
mkdir -p "$HOME" "$XDG_DATA_HOME/varnox"
scores=$XDG_DATA_HOME/varnox/scores.tsv
start_xvfb

no_notice() { ! notice_shown "$1"; }
replay_saved() { compgen -G "$XDG_DATA_HOME/varnox/replays/*.replay" >/dev/null; }

start_game
enter_play
# The game has read its scores; from here this shell holds their lock, as another copy would.
exec {held}>"$scores.lock"
flock "$held" || fail "cannot take the scores' lock"

# A still ship is shot down for good in about a minute and a half.
wait_for 3000 replay_saved || fail "no replay saved after the game over: $(cat "$tmp/game.log")"
shoot_until 50 "$tmp/before.png" no_notice "$tmp/before.png" || fail "a notice is up already"
press F10
shoot_until 50 "$tmp/volume.png" notice_shown "$tmp/volume.png" ||
  fail "the game stopped answering while its score waited for the lock"

# Escape: the game waits for its score, and ends once the lock is let go.
press Escape
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its score was saved"
[ ! -s "$scores" ] || fail "a score was written while its lock was held"
exec {held}>&-
expect_clean_end "Escape, once the lock was let go"
"$game" --scores >"$tmp/scores.txt" 2>&1 || fail "--scores failed: $(cat "$tmp/scores.txt")"
replay=$(compgen -G "$XDG_DATA_HOME/varnox/replays/*.replay" | head -n 1)
grep -qF " $replay" "$tmp/scores.txt" ||
  fail "the game's score was not saved: $(cat "$tmp/scores.txt")"
echo "PASS"
