#!/usr/bin/env bash
# xvfb_board_full_disk.sh -- a full disk costs the score board nothing: the game, unable to write
# any file, says in one line that the outbox cannot keep its finished game, sends it anyway, and
# the real board (on 127.0.0.1) accepts it while the overlay shows its rank.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
source "$(dirname "$0")/xvfb_board_lib.bash"

start_xvfb
start_board

# No write may grow a file (the game ignores the signal that would end it). Its output goes
# through a FIFO, which the limit does not cover.
printf '#!/bin/bash\nulimit -f 0\nexec %q "$@"\n' "$game" >"$tmp/full-disk-game"
chmod +x "$tmp/full-disk-game"
game=$tmp/full-disk-game
mkfifo "$tmp/game.log"
cat "$tmp/game.log" >"$tmp/full.log" &
reader=$!
start_game
play_to_game_over
wait_for 3000 run_accepted 1 || fail "run 1 is $(run_state 1): $(cat "$tmp/full.log")"
shoot_until 100 "$tmp/rank.png" notice_shown "$tmp/rank.png" || fail "no notice of the verdict"
keep_shot "$tmp/rank.png" full-disk-rank.png
[ "$(first_on_board)" = "1 ACE 1" ] || fail "run 1 of ACE is not first on the board"
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
expect_clean_end "Escape after the game over"
wait "$reader"
[ "$(grep -c 'outbox' "$tmp/full.log")" -eq 1 ] &&
  grep -q "cannot keep the replay in the outbox: .*; sending it anyway" "$tmp/full.log" ||
  fail "not one line about the outbox: $(cat "$tmp/full.log")"
left=$(find "$XDG_DATA_HOME" -type f ! -name "*.lock")
[ -z "$left" ] || fail "a full disk left files behind: $left"
echo "PASS"
