#!/usr/bin/env bash
# xvfb_board.sh -- the game in a real window and a real score board (varnox-board on 127.0.0.1,
# SQLite): a game finished while the board is down waits in the outbox and the overlay says
# "Board: offline, will retry"; the next start sends it, the board accepts it and the overlay shows
# its rank; a board that never answers holds no quit up; two copies starting together with one
# replay waiting send it once.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
source "$(dirname "$0")/xvfb_board_lib.bash"

start_xvfb

# 1. The board is down. A game played to its game over (about 90 s of a still ship) waits in the
# outbox, and the overlay says so.
start_game
play_to_game_over
wait_for 3000 compgen -G "$outbox/*.replay" || fail "no replay reached the outbox: $(cat "$tmp/game.log")"
shoot_until 100 "$tmp/offline.png" notice_shown "$tmp/offline.png" || fail "no notice after the game over"
keep_shot "$tmp/offline.png" offline.png
offline_width=$(notice_width "$tmp/offline.png")
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
expect_clean_end "Escape after the game over"
waiting=("$outbox"/*.replay)
[ "${#waiting[@]}" -eq 1 ] || fail "not one replay in the outbox: ${waiting[*]}"
grep -qE '^# game 1 ship 1 score [0-9]+ frames [0-9]+-[0-9]+ end game-over' "${waiting[0]}" &&
  [ "$(grep -c '^# game ' "${waiting[0]}")" -eq 1 ] || fail "the outbox replay is not one finished game: $(head "${waiting[0]}")"
grep -q "varnox: board $url: .*; the replay waits in the outbox" "$tmp/game.log" &&
  [ "$(wc -l <"$tmp/game.log")" -eq 1 ] || fail "not one line about the board being down: $(cat "$tmp/game.log")"
cp "${waiting[0]}" "$tmp/waiting.replay"

# A board that takes the connection and never answers holds nothing up: Escape ends the game at
# once, and the replay still waits.
start_silent_board 8
start_game
sleep 2
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
expect_clean_end "Escape while the board says nothing"
end_group "$hang_pid"
cmp -s "$outbox/$(basename "${waiting[0]}")" "$tmp/waiting.replay" || fail "the replay left the outbox"

# 2. The board is up: the next start sends the replay at once, the board accepts it, and the
# overlay shows its rank, on a notice narrower than the offline one.
start_board
start_game
wait_for 100 outbox_empty || fail "the outbox was not emptied: $(ls "$outbox") $(cat "$tmp/game.log")"
wait_for 600 run_accepted 1 || fail "run 1 is $(run_state 1): $(curl -s "$url/api/v1/runs/1")"
shoot_until 100 "$tmp/rank.png" notice_shown "$tmp/rank.png" || fail "no notice of the verdict"
keep_shot "$tmp/rank.png" rank.png
rank_width=$(notice_width "$tmp/rank.png")
less_than "$rank_width" "$offline_width" || fail "the verdict's notice ($rank_width px) is no narrower than the offline one ($offline_width px)"
first=$(first_on_board)
[ "$first" = "1 ACE 1" ] || fail "run 1 of ACE is not first on the board: $first"
end_game
[ ! -s "$tmp/game.log" ] || fail "the game said something: $(cat "$tmp/game.log")"
[ "$(stat -c %a "$XDG_CONFIG_HOME/varnox/board-token")" = 600 ] || fail "the token file is not private"

# 3. The same replay waits again, and two copies start together: it is sent once (the board
# answers it as the first time, by its Idempotency-Key, and makes no second run of one game).
posts_before=$(grep -c 'POST /api/v1/runs ' "$tmp/board.log")
cp "$tmp/waiting.replay" "$outbox/"
set -m
"$game" >"$tmp/second.log" 2>&1 &
second_pid=$!
set +m
start_game
wait_for 100 outbox_empty || fail "the outbox was not emptied by two copies"
sleep 2
posts=$(( $(grep -c 'POST /api/v1/runs ' "$tmp/board.log") - posts_before ))
[ "$posts" = 1 ] || fail "the replay was sent $posts times: $(tail "$tmp/board.log")"
status=$(curl -s -o /dev/null -w '%{http_code}' "$url/api/v1/runs/2")
[ "$status" = 404 ] || fail "one game made two runs (run 2: $status)"
end_game
end_group "$second_pid"
second_pid=""
echo "PASS (notices: offline $offline_width px, rank $rank_width px wide)"
