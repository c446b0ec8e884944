# xvfb_lib.bash -- shared set-up for the real-window checks: a private Xvfb, the game in it, keys, shots.
# Sourced by tests/xvfb_*.sh (ctest runs only *.sh, so this file is never a test of its own).
# The sourcing script sets $game before calling start_game.

tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
window=""

cleanup() {
  end_game
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}

# Ends the game and every process of its group (start_game gives it one of its own).
end_game() {
  [ -n "$game_pid" ] || return 0
  kill -TERM -- "-$game_pid" 2>/dev/null
  for _ in $(seq 50); do pgrep -g "$game_pid" >/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Fails unless every named tool is on the PATH.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
  done
}

# Starts Xvfb and exports DISPLAY. The number is drawn at random from a wide range rather than the
# lowest free one: checks running side by side would otherwise reuse a number the moment another
# check's server lets it go, and that server, still closing, can remove the new one's socket. A
# number in use (its server refuses to start) is drawn again. -noreset: an X server otherwise resets
# when its last client disconnects, dropping a client that is still connecting (a game starting as
# the previous one or an xdotool poll goes), and SDL would then fall back to its hidden driver.
start_xvfb() {
  local attempt number
  for attempt in 1 2 3 4 5 6 7 8; do
    number=$((1000 + RANDOM % 30000))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    wait_for 50 xvfb_answers && return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  done
  fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
}

xvfb_answers() { kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry; }

# Starts the game (with any arguments given) in a process group of its own and waits for its
# window; sets game_pid and window. A start that shows no window fails the check, with the stacks
# of the game's threads (and of any process it started) in the log: a slow start is a fault.
start_game() {
  set -m  # job control: the background game leads a new process group
  "$game" "$@" >"$tmp/game.log" 2>&1 &
  game_pid=$!
  set +m
  # Generous: the first run on a new machine builds font and keymap caches, and the sanitised
  # build on a loaded machine starts slowly.
  wait_for 600 window_shown_or_game_ended
  if ! xdotool search --pid "$game_pid" --name '^Varnox$' >/dev/null 2>&1; then
    if kill -0 "$game_pid" 2>/dev/null; then
      echo "the game is still running, without a window; its stacks:"
      group_stacks "$game_pid"
    else
      echo "the game has ended"
    fi
    cat "$tmp/game.log"
    fail "no window captioned Varnox appeared"
  fi
  wait_for 50 settled_window || fail "the game's window did not settle"
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# Prints the stacks of every thread of every process in process group $1.
group_stacks() {
  local pid
  for pid in $(pgrep -g "$1"); do
    echo "-- process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    timeout 60 gdb -batch -nx -p "$pid" -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)'
  done
}

window_shown_or_game_ended() {
  xdotool search --pid "$game_pid" --name '^Varnox$' >/dev/null 2>&1 && return 0
  ! kill -0 "$game_pid" 2>/dev/null
}

# SDL may replace its first window when the renderer starts: the window is the newest one, once it
# has stayed the same for a moment and answers. Sets window.
settled_window() {
  local first
  first=$(xdotool search --pid "$game_pid" --name '^Varnox$' | tail -n 1)
  [ -n "$first" ] || return 1
  sleep 0.2
  window=$(xdotool search --pid "$game_pid" --name '^Varnox$' | tail -n 1)
  [ "$window" = "$first" ] && xdotool getwindowgeometry "$window"
}

# Expects the game to end within five seconds with status 0.
expect_clean_end() {
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on $1"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$tmp/game.log"; fail "after $1 the game ended with status $status"; }
}

# Holds each named key for a tenth of a second, as a player's press, with a pause after it.
press() {
  for key in "$@"; do
    xdotool keydown "$key"; sleep 0.1; xdotool keyup "$key"; sleep 0.1
  done
}

# Captures the game window's client area, scaled back to the game's 240 x 320 screen, into $1.
# With the picture turned (picture_turn=90 or 270, as the game was told) it is turned back first.
picture_turn=0
shoot_window() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")" || return 1
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tmp/raw.png" 2>/dev/null || return 1
  convert "$tmp/raw.png" -rotate "-$picture_turn" -filter point -resize '240x320!' "$1"
}

# Prints the RMSE (0 to 1) between two pictures of the same size.
rmse() {
  local out
  out=$(compare -metric RMSE "$1" "$2" null: 2>&1)
  out=${out##*(}
  echo "${out%)}"
}

# Byte size of a file, 0 while it does not exist yet.
file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Succeeds once file $1 holds at least $2 bytes.
size_at_least() { [ "$(file_size "$1")" -ge "$2" ]; }

# Measures pictures and sound with the standard library alone. Subcommands, each printing one number:
#   share SHOT REF              fraction of SHOT's pixels whose exact colour occurs somewhere in REF
#   sprite SHOT X Y REF SX SY W H
#                               fraction of the non-black pixels of REF's W x H rectangle at (SX, SY)
#                               that SHOT shows unchanged with that rectangle's corner at (X, Y)
#   count SHOT X Y W H R G B    pixels of SHOT's rectangle within 40 of colour (R, G, B) on every channel
#   find SHOT REF SX SY W H     where the non-black pixels of REF's W x H rectangle at (SX, SY) show
#                               best in SHOT: "X Y SHARE" (the share of them unchanged there)
#   audio FILE FROM TO          RMS, peak (0 to 1) and the share of samples at full scale (clipped)
#                               of the raw s16le samples between two byte offsets
measure() {
  /usr/bin/python3 - "$@" <<'PY'
import array, subprocess, sys

def load(path):
    # ImageMagick writes binary PPM: "P6\n<w> <h>\n255\n" and then RGB bytes.
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]

def pixel(pic, x, y):
    w, h, rgb = pic
    if not (0 <= x < w and 0 <= y < h):
        return None
    i = (y * w + x) * 3
    return tuple(rgb[i:i + 3])

cmd, args = sys.argv[1], sys.argv[2:]
if cmd == "share":
    shot, ref = load(args[0]), load(args[1])
    colours = {ref[2][i:i + 3] for i in range(0, len(ref[2]), 3)}
    pixels = [shot[2][i:i + 3] for i in range(0, len(shot[2]), 3)]
    print(sum(p in colours for p in pixels) / len(pixels))
elif cmd == "sprite":
    shot, ref = load(args[0]), load(args[3])
    x, y, sx, sy, w, h = map(int, args[1:3] + args[4:8])
    wanted = [(dx, dy) for dy in range(h) for dx in range(w)
              if pixel(ref, sx + dx, sy + dy) not in (None, (0, 0, 0))]
    same = sum(pixel(shot, x + dx, y + dy) == pixel(ref, sx + dx, sy + dy) for dx, dy in wanted)
    print(same / len(wanted) if wanted else 0)
elif cmd == "count":
    shot = load(args[0])
    x, y, w, h, r, g, b = map(int, args[1:8])
    near = lambda p: p is not None and all(abs(a - c) <= 40 for a, c in zip(p, (r, g, b)))
    print(sum(near(pixel(shot, x + dx, y + dy)) for dy in range(h) for dx in range(w)))
elif cmd == "find":
    import numpy
    def grid(pic):
        w, h, rgb = pic
        return numpy.frombuffer(rgb, dtype=numpy.uint8).reshape(h, w, 3).astype(numpy.int32)
    shot, ref = grid(load(args[0])), grid(load(args[1]))
    sx, sy, w, h = map(int, args[2:6])
    sprite = ref[sy:sy + h, sx:sx + w]
    H, W = shot.shape[0] - h + 1, shot.shape[1] - w + 1
    same = numpy.zeros((H, W), dtype=numpy.int32)
    wanted = [(dy, dx) for dy in range(h) for dx in range(w) if sprite[dy, dx].any()]
    for dy, dx in wanted:
        same += (shot[dy:dy + H, dx:dx + W] == sprite[dy, dx]).all(axis=2)
    y, x = numpy.unravel_index(numpy.argmax(same), same.shape)
    print(x, y, f"{same[y, x] / max(1, len(wanted)):.3f}")
elif cmd == "audio":
    start, stop = (int(a) // 4 * 4 for a in args[1:3])
    with open(args[0], "rb") as f:
        f.seek(start)
        samples = array.array("h", f.read(max(0, stop - start)))
    if sys.byteorder != "little":
        samples.byteswap()
    n = max(1, len(samples))
    rms = (sum(s * s for s in samples) / n) ** 0.5 / 32768
    peak = max((abs(s) for s in samples), default=0) / 32768
    clipped = sum(s >= 32767 or s <= -32767 for s in samples) / n
    print(f"{rms:.4f} {peak:.4f} {clipped:.5f}")
elif cmd == "onset":
    # The byte offset of the first sample at or after $2 louder than 1/1000 of full scale, or -1.
    start = int(args[1]) // 4 * 4
    with open(args[0], "rb") as f:
        f.seek(start)
        samples = array.array("h", f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    first = next((i for i, s in enumerate(samples) if abs(s) > 32), None)
    print(-1 if first is None else start + first // 2 * 4)
PY
}

# Succeeds when the number $1 is below the number $2.
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Shoots the window into $2 until the command after it succeeds, for up to $1 tenths of a second.
shoot_until() {
  local tenths=$1 shot=$2; shift 2
  local deadline=$((SECONDS + (tenths + 9) / 10))
  while :; do
    shoot_window "$shot" && "$@" && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# An overlay notice's white text in the band above the bottom edge: its width, 0 when none shows.
notice_width() {
  local size
  size=$(convert "$1" -crop 240x24+0+274 +repage -fill black +opaque white -trim -format '%w %h' info: 2>/dev/null)
  case "$size" in "1 1"|"") echo 0 ;; *) echo "${size%% *}" ;; esac
}
notice_shown() { [ "$(notice_width "$1")" -gt 40 ]; }
# The title picture is up (the first frames show the loading text).
title_up() { less_than "$(rmse "$1" "$tmp/title_screen.png")" 0.05; }
# The score line's white text at (70, 0): the play screen.
shows_score() { less_than 100 "$(measure count "$1" 70 0 104 16 255 255 255)"; }
# Waits for the title picture: only from it do the title's keys (the menu's among them) act; the
# loading screen before it drops them, for however long a loaded machine keeps it up.
await_title() {
  convert data/title.png -crop 240x320+0+0 +repage "$tmp/title_screen.png"
  shoot_until 50 "$tmp/enter.png" title_up "$tmp/enter.png" || fail "no title picture"
}
# From the title into play with the first ship: the command after it confirms (default: press z).
enter_play() {
  [ $# -eq 0 ] && set -- press z
  await_title
  "$@"; sleep 0.5; "$@"
  shoot_until 80 "$tmp/enter.png" shows_score "$tmp/enter.png" || fail "two confirms did not lead into play"
}
# The width of the boxed banner's white text along the bottom edge, 0 when none shows.
banner_width() {
  local size
  size=$(convert "$1" -crop 240x20+0+300 +repage -fill black +opaque white -trim -format '%w %h' info: 2>/dev/null)
  case "$size" in "1 1"|"") echo 0 ;; *) echo "${size%% *}" ;; esac
}
# Where the first ship, flying level, shows in shot $1: "X Y SHARE".
ship_at() { measure find "$1" data/chara_.png 64 0 32 32; }

# The recorded boss run (tests/scripts/boss_run.keys, seed 1, TYPE-B) as a replay of its first $1
# frames, on standard output.
boss_replay() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/scripts/boss_replay.py" "$1"; }
