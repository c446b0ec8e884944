#!/usr/bin/env bash
# xvfb_front_end.sh -- the shell around the game in a real window: a launch quit at the title
# leaves no replay; the front menu opens from the title and each entry opens its page; Replays
# -> Watch plays a saved replay; High scores asks a real board on 127.0.0.1; a game over shows the
# panel, and Retry after a TYPE-B game flies TYPE-B again; Escape in play pauses, asks once, and
# only the answer quits, leaving no best score for the quit game. A board run's Watch fetches its
# replay into the cache and plays it; High scores opened again and again with a board that never
# answers starts no thread per list.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
source "$(dirname "$0")/xvfb_board_lib.bash"
require_tools Xvfb xdotool import convert compare
replays=$XDG_DATA_HOME/varnox/replays
shots=${VARNOX_TEST_SHOTS:-}
keep() { [ -z "$shots" ] || { mkdir -p "$shots" && cp "$tmp/$1.png" "$shots/front_$1.png"; }; }
# The chosen line's yellow (the overlay's mark colour) in a band of the picture.
marked() { less_than 20 "$(measure count "$1" 0 "$2" 240 "$3" 255 208 64)"; }
differs() { less_than 0.03 "$(rmse "$1" "$2")"; }
esc() { xdotool keydown Escape; sleep 0.2; xdotool keyup Escape; sleep 0.2; }

start_xvfb
start_board

# Another player's cleared TYPE-B run on the board, for High scores' Watch (verified meanwhile).
"$(dirname "$game")/record_replay" tests/scripts/boss_run.keys 1 8300 >"$tmp/boss.replay" ||
  fail "cannot record the boss run"
token=$(curl -sf -H 'Content-Type: application/json' -d '{"name": "BOSS"}' "$url/api/v1/players" |
  /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["token"])') || fail "cannot register BOSS"
boss_run=$(curl -sf -H "Authorization: Bearer $token" --data-binary "@$tmp/boss.replay" "$url/api/v1/runs" |
  /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["runs"][0]["id"])') || fail "cannot upload the boss run"

# 1. Started and quit at the title with Escape: no game, no replay.
start_game
await_title
esc
expect_clean_end "Escape on the title"
[ -z "$(ls -A "$replays" 2>/dev/null)" ] || fail "a launch without a game left a replay: $(ls "$replays")"

# 2. The front menu: M on the title, each entry's page different from the menu, Escape back.
start_game
await_title
shoot_window "$tmp/title.png"
press m
shoot_until 30 "$tmp/menu.png" marked "$tmp/menu.png" 30 20 || fail "M on the title opened no menu"
keep menu
for entry in 1 2 3 4 5 6; do
  for _ in $(seq "$entry"); do press Down; done
  press Return
  sleep 0.3
  shoot_window "$tmp/entry$entry.png"
  differs "$tmp/entry$entry.png" "$tmp/menu.png" || fail "menu entry $entry opened no page of its own"
  keep "entry$entry"
  esc
  for _ in $(seq "$entry"); do press Up; done
  shoot_window "$tmp/back.png"
  less_than "$(rmse "$tmp/back.png" "$tmp/menu.png")" 0.01 || fail "Escape from entry $entry did not lead back to the menu"
done
press Return  # Play: back to the game's title
sleep 0.3
shoot_window "$tmp/played.png"
less_than "$(rmse "$tmp/played.png" "$tmp/title.png")" 0.01 || fail "Play did not lead back to the title"

esc
expect_clean_end "Escape on the title, after the menu"

# 2b. High scores -> the board's run -> Watch (the first row with a Watch while no game of this
# player's is saved): its replay, fetched into the cache, plays from its game; with the board
# gone, the page says why it cannot.
wait_for 3000 run_accepted "$boss_run" || fail "the boss run was not accepted: $(run_state "$boss_run")"
start_game
await_title
press m Down Down Down Return
shoot_until 50 "$tmp/board_scores.png" marked "$tmp/board_scores.png" 30 270 ||
  fail "High scores shows no board run to watch"
keep board_scores
# The board gone before the replay is fetched: the page says so and nothing is watched; back, the
# same choice plays it.
end_group "$board_pid"
press Return
sleep 2
grep -q -- --replay "/proc/$game_pid/cmdline" && fail "Watch with the board gone started a replay"
shoot_window "$tmp/board_gone.png"
convert "$tmp/board_scores.png" -crop 240x20+0+296 +repage "$tmp/hint_before.png"
convert "$tmp/board_gone.png" -crop 240x20+0+296 +repage "$tmp/hint_gone.png"
differs "$tmp/hint_gone.png" "$tmp/hint_before.png" || fail "the page does not say the replay could not be fetched"
keep board_gone
start_board
press Return
wait_for 100 grep -q -- --replay "/proc/$game_pid/cmdline" || fail "Watch on the board's run started no replay"
cached=$(tr '\0' '\n' <"/proc/$game_pid/cmdline" | grep -A1 -- '^--replay$' | tail -n 1)
case $cached in "$XDG_CACHE_HOME"/varnox/board-replays/*-run-"$boss_run".replay) ;;
  *) fail "the board's run is watched from $cached, not the cache" ;; esac
cmp -s "$cached" "$tmp/boss.replay" || fail "the cached replay is not the run's upload"
tr '\0' ' ' <"/proc/$game_pid/cmdline" | grep -q -- '--game 1' || fail "the board's run is not watched from its game"
end_game

# 3. A TYPE-B game (the shell presses the way through the title and the ship select) to its game
# over: the panel shows; Retry starts the game anew and it flies TYPE-B.
start_game --start type-b
wait_for 1500 compgen -G "$replays/*.replay" || fail "no game over within 150 s"
shoot_until 50 "$tmp/panel.png" marked "$tmp/panel.png" 20 140 || fail "no panel at the game over"
keep panel
first=$(ls "$replays")
grep -qE '^# game 1 ship 2 score [0-9]+ frames [0-9]+-[0-9]+ end game-over' "$replays/$first" ||
  fail "the first game is not a TYPE-B game over: $(grep '^# game' "$replays/$first")"
press Return  # Retry (TYPE-B)
wait_for 100 test "$(ls "$replays" | wc -l)" -ge 1 || true
sleep 8  # through the title, the ship select and the sortie, as the shell presses the keys
xdotool search --pid "$game_pid" --name '^Varnox$' >/dev/null || fail "no window after Retry"
window=$(xdotool search --pid "$game_pid" --name '^Varnox$' | tail -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null

# 4. Escape in play pauses and the game goes on running; a second Escape asks; a third quits.
esc
sleep 0.3
shoot_window "$tmp/paused.png"
kill -0 "$game_pid" 2>/dev/null || fail "Escape in play ended the game"
esc
sleep 0.3
shoot_window "$tmp/asked.png"
keep asked
kill -0 "$game_pid" 2>/dev/null || fail "Escape in the pause ended the game without asking"
marked "$tmp/asked.png" 100 80 || fail "the pause did not ask about quitting"
esc
expect_clean_end "Escape answering the question"
second=$(ls "$replays" | grep -v "$first")
[ -n "$second" ] || fail "the retried game left no replay"
grep -qE '^# game 1 ship 2 score [0-9]+ frames [0-9]+-[0-9]+ end quit' "$replays/$second" ||
  fail "the retried game did not fly TYPE-B: $(grep '^# game' "$replays/$second")"
[ "$(grep -vc '^#' "$XDG_DATA_HOME/varnox/scores.tsv")" = 1 ] ||
  fail "the quit game is among the best scores: $(cat "$XDG_DATA_HOME/varnox/scores.tsv")"

# 5. Replays -> the newest -> Watch: the game plays it.
start_game
await_title
press m Down Down Down Down Return Return Return
wait_for 100 grep -q -- --replay "/proc/$game_pid/cmdline" || fail "Watch started no replay"
end_game

# 6. A board that takes connections and never answers: opening High scores five times starts
# one thread for the board's lists, not four each time; Escape on the title still ends at once.
end_group "$board_pid"
board_pid=""
start_silent_board 64
start_game
sleep 3  # the board's sender has asked for its ticket by now
threads_before=$(ls "/proc/$game_pid/task" | wc -l)
for _ in 1 2 3 4 5; do
  press m Down Down Down Return
  sleep 0.3
  esc; esc
done
threads_after=$(ls "/proc/$game_pid/task" | wc -l)
# The board's lists' thread, and one to spare for a thread of the program's own starting late.
[ "$threads_after" -le $((threads_before + 2)) ] ||
  fail "High scores opened five times took the game from $threads_before to $threads_after threads"
esc
expect_clean_end "Escape on the title while the board says nothing"
echo PASS
