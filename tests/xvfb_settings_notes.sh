#!/usr/bin/env bash
# xvfb_settings_notes.sh -- a settings file's problems on the screen: each bad file of the table
# shows its notes at the top of the window at start-up (as well as on standard error), and no
# action is ever left without a key: the key each case would have lost still reaches the game
# (the replay records what the game read).
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
mkdir -p "$tmp/config/varnox"
convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
# White text in the notes' box under the score line.
shows_notes() { less_than 150 "$(measure count "$1" 0 20 240 60 255 255 255)"; }

# name | settings.ini (\n for new lines) | the note | keys pressed (the first confirms the title,
# into the ship select, which reads left and right) | the game key the last must give
cases=(
  "taken|[keys]\n\nright = Right, Left|settings.ini line 3: left keeps its key Left|z Left|left"
  "unknown|[keys]\nup = Nosuchkey\nfire = Up|settings.ini line 2: unknown key 'Nosuchkey'|z|z"
  "section|[video]\nscale = 2\n[keys]\nfire2 = Z|settings.ini line 1: unknown section|z space|space"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name text note keys expected <<<"$case"
  printf "$text\n" >"$tmp/config/varnox/settings.ini"
  rm -rf "$XDG_DATA_HOME/varnox/replays"
  start_game --window --scale 2
  shoot_until 50 "$tmp/notes_$name.png" shows_notes "$tmp/notes_$name.png" ||
    fail "$name: no notes at the top of the window"
  [ -n "${XVFB_SHOTS:-}" ] && mkdir -p "$XVFB_SHOTS" && cp "$tmp/notes_$name.png" "$XVFB_SHOTS/"
  grep -qF "settings.ini:${note#settings.ini line }" "$tmp/game.log" ||
    fail "$name: standard error lacks the note: $(cat "$tmp/game.log")"
  # A key hides the notes: the title shows whole again.
  press Shift_L
  shoot_until 30 "$tmp/clear.png" title_up "$tmp/clear.png" || fail "$name: a key did not hide the notes"
  for each in $keys; do press "$each"; sleep 0.5; done
  # On into play: a session in which no game started saves no replay.
  press z; sleep 1.2; press z; sleep 0.5; press z
  shoot_until 80 "$tmp/play_$name.png" shows_score "$tmp/play_$name.png" || fail "$name: no game started"
  press Escape Escape Escape  # in play: the pause, its question, the answer
  expect_clean_end "Escape"
  replay=$(ls "$XDG_DATA_HOME"/varnox/replays/*.replay)
  grep -qE "^[0-9-]+ (.*\\+)?$expected(\\+|\$)" "$replay" ||
    fail "$name: $keys did not reach the game with $expected: $(grep -v '^#' "$replay")"
done
echo "PASS"
