#!/usr/bin/env bash
# xvfb_start_threads.sh -- with no session bus the game starts no process (SDL's D-Bus would fork
# a helper, whose child can deadlock on the allocator's lock when the picture or font threads hold
# it), and it writes its environment only while it has one thread (a setenv beside the font
# thread's fontconfig races with its reads). Run under gdb, every fork, setenv, putenv and unsetenv
# from main until the game ends is checked. Arguments: the game, then the headless runner.
set -uo pipefail

game=$(realpath "$1")
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool gdb
export SDL_AUDIODRIVER=dummy
unset DBUS_SESSION_BUS_ADDRESS

cat >"$tmp/watch.py" <<'PY'
import os

import gdb

calls = []

class Watch(gdb.Breakpoint):
    def stop(self):
        threads = len(gdb.selected_inferior().threads())
        if threads > 1 or "fork" in self.location:
            calls.append("%s with %d threads:\n%s" % (self.location, threads,
                                                       gdb.execute("bt 12", to_string=True)))
        return False

# From main on, when the C library is loaded (before it nothing but the loader runs).
gdb.execute("tbreak main")
gdb.execute("run")
for function in ("setenv", "putenv", "unsetenv", "clearenv", "fork", "vfork"):
    Watch(function, internal=True)
gdb.execute("continue")
with open(os.environ["WATCH_DIR"] + "/calls.txt", "w") as out:
    out.write("\n".join(calls))
PY

start_xvfb
set -m
WATCH_DIR=$tmp gdb -batch -nx -q -ex 'set breakpoint pending on' -ex 'set startup-with-shell off' \
  -x "$tmp/watch.py" --args "$game" --window >"$tmp/game.log" 2>&1 &
game_pid=$!  # gdb's: the game is its child, in its process group
set +m
wait_for 600 xdotool search --name '^Varnox$' || fail "no window: $(cat "$tmp/game.log")"
window=$(xdotool search --name '^Varnox$' | tail -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
wait_for 300 eval '! kill -0 "$game_pid"' || fail "the game under gdb did not end: $(cat "$tmp/game.log")"
game_pid=""
[ -f "$tmp/calls.txt" ] || fail "gdb wrote no report: $(cat "$tmp/game.log")"
[ ! -s "$tmp/calls.txt" ] || fail "the game forked, or wrote its environment beside other threads:
$(cat "$tmp/calls.txt")"
echo "PASS"
