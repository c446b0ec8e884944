#!/usr/bin/env bash
# xvfb_practice.sh -- practice in the real window (a session started with --practice, as the front
# menu's Practice starts one): Shift+F1 saves, the ship flies off, F1 loads and
# the ship is back where it was; five seconds of play after it are rewound with Backspace held, the
# ship back again; F4's half speed shows each step in two presents; the session's replay says it
# was practice, and its game is never a best score.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy VARNOX_FPS_LOG=1 XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data"
start_game --practice --dump-final "$tmp/final.json"
enter_play
sleep 0.5

shift_press() { xdotool keydown shift; press "$1"; xdotool keyup shift; }
ship_x() { ship_at "$1" | awk '{ print $1 }'; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

shift_press F1
sleep 0.3
shoot_window "$tmp/saved.png"
saved_x=$(ship_x "$tmp/saved.png")
[ -n "$saved_x" ] || fail "no ship to be seen after the save"
hold Right 1
shoot_window "$tmp/moved.png"
moved_x=$(ship_x "$tmp/moved.png")
less_than $(( saved_x + 20 )) "${moved_x:-0}" || fail "the ship did not fly off ($saved_x, then ${moved_x:-none})"

# Shot until the ship is back (it keeps still without keys: only the load brings it back), for
# up to five seconds: a loaded machine may show the load's frame later than a fixed wait.
press F1
back_at_save() { loaded_x=$(ship_x "$1"); [ "${loaded_x:-}" = "$saved_x" ]; }
shoot_until 50 "$tmp/loaded.png" back_at_save "$tmp/loaded.png" || fail "after the load the ship is at ${loaded_x:-none}, not $saved_x"

# Five seconds from the load: a second still, one to the right, three still; then Backspace held
# takes back two frames a frame shown until the banner says it is as far back as it goes, the
# load: the ship is where the load put it. (Held until that shows, not for a time: a loaded
# machine shows fewer frames a second, and the rewind would stop short of the load.)
sleep 1
hold Right 1
sleep 3
shoot_window "$tmp/before_rewind.png"
# (The ship may have been hit meanwhile: the rewind takes that back too.)
less_than 0.02 "$(rmse "$tmp/before_rewind.png" "$tmp/loaded.png")" || fail "the game did not go on after the load"
as_far_back() { less_than 150 "$(banner_width "$1")"; }
xdotool keydown BackSpace
shoot_until 300 "$tmp/far_back.png" as_far_back "$tmp/far_back.png"
far_back=$?
xdotool keyup BackSpace
[ "$far_back" -eq 0 ] || fail "Backspace held for 30 s did not rewind as far back as it goes"
sleep 0.1
shoot_window "$tmp/rewound.png"
rewound_x=$(ship_x "$tmp/rewound.png")
[ "${rewound_x:-}" = "$saved_x" ] || fail "after the rewind the ship is at ${rewound_x:-none}, not $saved_x"

# Half speed: the FPS log counts the steps shown slowed and their presents.
press F4
sleep 2
press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape in practice"
[ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp"/{saved,moved,loaded,rewound}.png "$XVFB_SHOTS/"
read -r steps presents < <(sed -n 's/^varnox: slow motion: \([0-9]*\) steps in \([0-9]*\) presents$/\1 \2/p' "$tmp/game.log")
[ -n "${steps:-}" ] && [ "$steps" -gt 30 ] || { cat "$tmp/game.log"; fail "no steps shown slowed"; }
[ "$presents" -eq $(( 2 * steps )) ] || fail "at half speed $steps steps took $presents presents, not two each"

replay=$(ls "$tmp/data/varnox/replays/"*.replay 2>/dev/null | head -n 1)
[ -n "$replay" ] || fail "the session saved no replay"
grep -qx "# practice load rewind slow" "$replay" || { head -8 "$replay"; fail "the replay is not marked as practice"; }
"$game" --scores >"$tmp/scores.txt" 2>&1
grep -q "^No games played yet" "$tmp/scores.txt" || { cat "$tmp/scores.txt"; fail "a practice session left a best score"; }
echo "practice: save and load, rewind, half speed and the practice mark hold"
