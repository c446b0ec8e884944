#!/usr/bin/env bash
# xvfb_settings.sh -- settings.ini in the real game: remapped keys move the ship and fire (and the
# old arrows no longer do), a bad line is reported with its file and line while the rest applies,
# and a volume key writes the new level into the file, keeping the player's comments.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$1
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool import convert compare /usr/bin/python3

start_xvfb
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$tmp/config/varnox"
settings=$tmp/config/varnox/settings.ini
cat >"$settings" <<'INI'
# my keys
[keys]
left = A
right = D
up = W
down = S
fire = J, K
fire2 = Nosuchkey
[sound]
music = 900
INI

start_game
press Shift_L  # puts away the notes of the bad lines, which cover the title
enter_play press j
grep -q "settings.ini:8: unknown key 'Nosuchkey'" "$tmp/game.log" ||
  fail "the unknown key was not reported with its line: $(cat "$tmp/game.log")"
grep -q "settings.ini:10: music wants a volume" "$tmp/game.log" || fail "the volume of 900 was not reported"
# Each shot is looked at with the game paused, so that a slow look costs no play time.
look() { shoot_window "$tmp/$1.png"; press p; ship_at "$tmp/$1.png"; press p; }
sleep 0.3
read -r x0 y0 share <<<"$(look start)"
less_than 0.9 "$share" || fail "no ship in play (best match $share at $x0,$y0)"

# Holding the old Left does nothing any more.
xdotool keydown Left; sleep 0.2; xdotool keyup Left; sleep 0.2
read -r x1 y1 share <<<"$(look old_left)"
less_than 0.75 "$share" && [ "$x1" -eq "$x0" ] || fail "the old Left still moves the ship ($x0 -> $x1)"

# A moves it left, W up: quickly, before the first fliers come near.
xdotool keydown a; sleep 0.2; xdotool keyup a; sleep 0.3
read -r x2 y2 share <<<"$(look left)"
less_than 0.75 "$share" && [ "$x2" -lt $((x1 - 8)) ] || fail "A did not move the ship left ($x0 -> $x2, $share)"
xdotool keydown w; sleep 0.2; xdotool keyup w; sleep 0.1
read -r x3 y3 share <<<"$(look up)"
echo "ship at $x0,$y0; after Left $x1,$y1; after A $x2,$y2; after W $x3,$y3"
less_than 0.75 "$share" && [ "$y3" -lt $((y2 - 8)) ] || fail "W did not move the ship up ($y2 -> $y3, $share)"

# F10 raises the music from 100 % (the 900 was refused): nothing to raise, nothing written.
# F9 lowers it, and the file then holds the new level under [sound], comments kept.
cp "$settings" "$tmp/before.ini"
press F10
cmp -s "$settings" "$tmp/before.ini" || fail "a volume key at the limit rewrote the file"
press F9
wait_for 20 grep -qx "music = 90" "$settings" || fail "F9 did not save music = 90: $(cat "$settings")"
grep -qx "# my keys" "$settings" && grep -qx "left = A" "$settings" || fail "saving lost the player's lines"
[ "$(grep -c "^music" "$settings")" = 1 ] || fail "the music line was added, not replaced"
ls -A "$tmp/config/varnox" | grep -qvx 'settings.ini\(.lock\)\?' && fail "a temporary file was left behind"

press Escape Escape Escape  # in play: the pause, its question, the answer
expect_clean_end "Escape"
echo "PASS"
