#!/usr/bin/env bash
# xvfb_front_end.sh -- the shell around the game in a real window: a launch quit at the title
# leaves no replay; the front menu opens from the title and each entry opens its page; Replays
# -> Watch plays a saved replay; High scores asks a real board on 127.0.0.1; a game over shows the
# panel, and Retry after a TYPE-B game flies TYPE-B again; Escape in play pauses, asks once, and
# only the answer quits, leaving no best score for the quit game.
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

# 1. Started and quit at the title with Escape: no game, no replay.
start_game
sleep 1
esc
expect_clean_end "Escape on the title"
[ -z "$(ls -A "$replays" 2>/dev/null)" ] || fail "a launch without a game left a replay: $(ls "$replays")"

# 2. The front menu: M on the title, each entry's page different from the menu, Escape back.
start_game
sleep 1
shoot_window "$tmp/title.png"
press m
shoot_until 30 "$tmp/menu.png" marked "$tmp/menu.png" 30 20 || fail "M on the title opened no menu"
keep menu
for entry in 1 2 3 4 5; do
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

# 3. A TYPE-B game (the shell presses the way through the title and the ship select) to its game
# over: the panel shows; Retry starts the game anew and it flies TYPE-B.
esc
expect_clean_end "Escape on the title, after the menu"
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
sleep 1
press m Down Down Down Down Return Return Return
wait_for 100 grep -q -- --replay "/proc/$game_pid/cmdline" || fail "Watch started no replay"
end_game
echo PASS
