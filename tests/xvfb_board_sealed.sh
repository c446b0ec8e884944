#!/usr/bin/env bash
# xvfb_board_sealed.sh -- sealed sessions in a real window with a real board (varnox-board on
# 127.0.0.1, SQLite): a start with the board up keeps a ticket for the next session; a session
# started on it is sealed (its replay names the ticket and has its seed), the board accepts its
# game for ACE and refuses the same file from THIEF; a session started with the board down and no
# ticket kept is open.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
source "$(dirname "$0")/xvfb_board_lib.bash"

ticket_file=$XDG_CONFIG_HOME/varnox/board-ticket
field() { sed -n "s/^$1 //p" "$2"; }
ticket_kept() { [ -n "$(field ticket "$ticket_file" 2>/dev/null)" ]; }

start_xvfb
start_board

# 1. The first start registers ACE and keeps a ticket, fetched while this session (open: it had
# none) plays.
start_game
wait_for 300 ticket_kept || fail "no ticket was kept: $(cat "$tmp/game.log") $(tail "$tmp/board.log")"
[ "$(stat -c %a "$ticket_file")" = 600 ] || fail "the ticket file is not private"
ticket=$(field ticket "$ticket_file")
seed=$(field seed "$ticket_file")
end_game

# 2. The next session starts on it: its game goes to the board naming the ticket, with its seed,
# and is ACE's sealed run. The session kept the next ticket meanwhile.
start_game
play_to_game_over
wait_for 3000 run_accepted 1 || fail "run 1 is $(run_state 1): $(cat "$tmp/game.log")"
replay=$tmp/sealed.replay
curl -sf "$url/api/v1/runs/1/replay" >"$replay" || fail "run 1 has no replay"
grep -qx "# ticket $ticket" "$replay" && grep -qx "# seed $seed" "$replay" ||
  fail "the replay is not sealed by ticket $ticket (seed $seed): $(head -6 "$replay")"
sealed=$(curl -sf "$url/api/v1/runs/1" | /usr/bin/python3 -c \
  'import json, sys; r = json.load(sys.stdin); print(r["sealed"], r["ticket"], r["name"])')
[ "$sealed" = "True $ticket ACE" ] || fail "run 1 is not ACE's sealed run: $sealed"
wait_for 300 ticket_kept || fail "no next ticket was kept"
[ "$(field ticket "$ticket_file")" != "$ticket" ] || fail "the used ticket is still kept"
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
expect_clean_end "Escape after the sealed game"

# The same file from another player is refused: the ticket is ACE's.
thief=$(curl -sf -H 'Content-Type: application/json' -d '{"name": "THIEF"}' "$url/api/v1/players" |
  /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["token"])')
status=$(curl -s -o "$tmp/theft.json" -w '%{http_code}' -H "Authorization: Bearer $thief" \
  --data-binary @"$replay" "$url/api/v1/runs")
[ "$status" = 403 ] && grep -q "issued to another player" "$tmp/theft.json" ||
  fail "THIEF's upload of ACE's sealed run was answered $status: $(cat "$tmp/theft.json")"

# 3. The board down and no ticket kept: the session is open, seeded as ever.
end_group "$board_pid"
board_pid=""
rm -f "$ticket_file"
start_game
play_to_game_over
wait_for 3000 compgen -G "$outbox/*.replay" || fail "the offline game's replay is not in the outbox"
waiting=("$outbox"/*.replay)
grep -q '^# game 1 .* end game-over' "${waiting[0]}" || fail "the outbox replay is no finished game"
! grep -q '^# ticket' "${waiting[0]}" || fail "the offline session is sealed: $(head -6 "${waiting[0]}")"
end_game
echo "PASS (sealed run 1 on ticket $ticket)"
