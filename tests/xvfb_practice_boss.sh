#!/usr/bin/env bash
# xvfb_practice_boss.sh -- the front menu's Practice in the real window. Outside practice the
# practice keys only say where practice is: no slow motion, no practice mark. Practice -> "Practice
# the boss, TYPE-B" starts anew at the boss's arrival: the warning within seconds of the sortie,
# five ships, TYPE-B, no score. Its replay says "boss", is never a best score, and watching it
# shows the boss's arrival again: the watch, and the runner playing it, end in the very state the
# session ended in. Taken over from a watch past the arrival, it stays a boss practice: the new
# session's replay says "boss take-over" and the runner ends it where the window did.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy VARNOX_FPS_LOG=1 HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
replays=$tmp/data/varnox/replays
field() { /usr/bin/python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())[sys.argv[2]])' "$@"; }
# The WARNING at (72, 160) over play (the sortie's picture has reds there): its red pulses from
# black to full, so any clear red counts.
warning_up() {
  shows_score "$1" || return 1
  convert "$1" -crop 100x24+72+160 +repage -depth 8 rgb:- | /usr/bin/python3 -c '
import sys
rgb = sys.stdin.buffer.read()
red = sum(rgb[i] >= 80 and rgb[i + 1] <= 40 and rgb[i + 2] <= 40 for i in range(0, len(rgb), 3))
sys.exit(0 if red > 40 else 1)'
}

# 1. A plain game: F4, Shift+F1 and Backspace say where practice is and do nothing more.
start_game
enter_play
press F4
shoot_until 10 "$tmp/told.png" notice_shown "$tmp/told.png" || fail "F4 outside practice said nothing"
xdotool keydown shift; press F1; xdotool keyup shift
xdotool keydown BackSpace; sleep 0.5; xdotool keyup BackSpace
press Escape Escape Escape
expect_clean_end "Escape in a plain game"
grep -q "slow motion" "$tmp/game.log" && fail "F4 slowed a plain game"
plain=$(ls "$replays"/*.replay 2>/dev/null | head -n 1)
[ -n "$plain" ] || fail "the plain game saved no replay"
grep -q "^# practice" "$plain" && fail "a plain game's replay is marked: $(grep '^# practice' "$plain")"
rm -f "$replays"/*.replay

# 2. The menu: Practice (its last entry, one up from Play), then the fourth choice, the boss with
# TYPE-B. The game starts anew (the same process) and flies from the boss's arrival.
start_game
await_title
press m Up Return Down Down Down Return
wait_for 100 grep -q -- boss-b "/proc/$game_pid/cmdline" || fail "Practice the boss started no boss practice"
# The drive (title, ship select, sortie) takes a few seconds; the stage itself would take 80. The
# new process's window may be replaced as its renderer starts: the newest is looked at each time.
warning_in_newest() {
  window=$(xdotool search --pid "$game_pid" --name '^Varnox$' 2>/dev/null | tail -n 1)
  [ -n "$window" ] && shoot_window "$1" 2>/dev/null && warning_up "$1"
}
wait_for 150 warning_in_newest "$tmp/menu_boss.png" || fail "no warning within 15 s of Practice the boss"
xdotool windowfocus --sync "$window" 2>/dev/null
press Escape Escape Escape
expect_clean_end "Escape in the boss practice started from the menu"
grep -qx "# practice boss" "$replays"/*.replay || fail "the menu's boss practice saved no replay marked boss"
rm -f "$replays"/*.replay

# 3. Started so directly: the window's state as it ends, then its replay watched to its end.
start_game --start boss-b --dump-final "$tmp/session.json"
shoot_until 150 "$tmp/warning.png" warning_up "$tmp/warning.png" || fail "no warning within 15 s of --start boss-b"
sleep 3  # seconds of the arrival (the boss not yet at the ship), for the take-over below
press Escape Escape Escape
expect_clean_end "Escape in boss practice"
[ "$(field "$tmp/session.json" lives)" = 5 ] || fail "the boss practice has $(field "$tmp/session.json" lives) ships, not 5"
[ "$(field "$tmp/session.json" score)" = 0 ] || fail "the boss practice began with a score"
saved=$(ls "$replays"/*.replay 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the boss practice saved no replay"
grep -qx "# practice boss" "$saved" || { head -8 "$saved"; fail "the replay is not marked as boss practice"; }
grep -qE "^# game 1 ship 2 " "$saved" || fail "the boss practice did not fly TYPE-B: $(grep '^# game' "$saved")"
"$game" --scores >"$tmp/scores.txt" 2>&1
grep -q "^No games played yet" "$tmp/scores.txt" || { cat "$tmp/scores.txt"; fail "a boss practice left a best score"; }

start_game --replay "$saved" --dump-final "$tmp/watched.json"
shoot_until 150 "$tmp/watched.png" warning_up "$tmp/watched.png" || fail "watching the boss practice showed no warning"
wait_for 300 bash -c "! kill -0 $game_pid" || fail "the watch did not end with its replay"
expect_clean_end "the replay's end"
cmp -s "$tmp/session.json" "$tmp/watched.json" ||
  fail "the watch ends in another state than the session: $(diff <(tr , '\n' <"$tmp/session.json") <(tr , '\n' <"$tmp/watched.json") | head -6)"
"$sim" --keys "$saved" --dump-final "$tmp/runner.json" || fail "the runner refused the boss practice's replay"
cmp -s "$tmp/session.json" "$tmp/runner.json" || fail "the runner, playing the boss practice, ends in another state"

# 4. The watch from frame 230 (run to unseen, past the arrival), taken over there.
cp "$saved" "$tmp/boss.replay"
rm -f "$replays"/*.replay
banner_up() { shoot_window "$tmp/banner.png" && less_than 100 "$(measure count "$tmp/banner.png" 0 300 240 20 255 255 255)"; }
start_game --replay "$tmp/boss.replay" --frame 230 --dump-final "$tmp/flown.json"
wait_for 100 banner_up || fail "--frame 230 showed no frame"
press Return
xdotool keydown Left; sleep 0.5; xdotool keyup Left
press Escape Escape Escape
expect_clean_end "Escape after the take-over"
flown=$(ls "$replays"/*.replay 2>/dev/null | head -n 1)
[ -n "$flown" ] || fail "the boss practice taken over saved no replay"
grep -qx "# practice boss take-over" "$flown" || { head -8 "$flown"; fail "the take-over is not marked as boss practice"; }
"$sim" --keys "$flown" --dump-final "$tmp/flown_runner.json" || fail "the runner refused the take-over's replay"
cmp -s "$tmp/flown.json" "$tmp/flown_runner.json" || fail "the runner, playing the take-over, ends in another state"
[ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp"/{told,menu_boss,warning,watched}.png "$XVFB_SHOTS/"
echo "practice the boss: from the menu and --start, marked, no score, watched, taken over and re-played the same"
