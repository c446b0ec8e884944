"""Frames presented after their deadline over a long run at 60 Hz: not a test, a measurement.

Each game binary runs in its own Xvfb with VARNOX_FPS_LOG=1 while a player stand-in keeps it busy
(into play, flying and firing, back in after a game over); at the end the game's own count of
frames paced and frames late is printed, with the steps a second it logged and each late frame.
Beside the game a watcher process sleeps a millisecond at a time and notes each sleep that ended
over STALL_MS late: a late frame at the moment the watcher also stalled was the machine's (a vCPU
without its core, say), not the game's. The steal time the kernel counted over the run is printed
too.

    /usr/bin/python3 bench/deadline_bench.py --game build/default/varnox [--game OTHER ...]
        [--minutes 10] [--settings '[display]\\ninput_delay = off'] [--pin CPU]

--pin CPU runs the game's threads and the watcher on that one CPU: a stall of that CPU (a vCPU
the host took away) then shows in both at the same moment.
"""

import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import threading
import time

import bench_lib
from bench_lib import log

KEYS = ["Left", "Right", "Up", "Down"]
STALL_MS = 4  # a watcher's 1 ms sleep that ends this much later counts as a stall
NEAR_S = 0.05  # a late frame and a stall this close together are the same moment

# Sleeps 1 ms at a time until told to stop (its standard input closes); prints each sleep that
# ended over STALL_MS late as "START_S OVER_MS" on the monotonic clock.
WATCHER = """
import os, select, sys, time
stall = %f
if len(sys.argv) > 1:
    os.sched_setaffinity(0, {int(sys.argv[1])})
while not select.select([sys.stdin], [], [], 0)[0]:
    start = time.monotonic()
    time.sleep(0.001)
    over = (time.monotonic() - start - 0.001) * 1000
    if over > stall:
        print("%%.3f %%.1f" %% (start, over), flush=True)
""" % STALL_MS


def steal_ticks():
    """The kernel's steal time over all CPUs, in clock ticks (/proc/stat)."""
    with open("/proc/stat") as stat:
        fields = stat.readline().split()
    return int(fields[8]) if len(fields) > 8 else 0


def play(display, until, rng):
    """Holds random arrows with fire, and confirms now and then (a new game after a game over)."""
    while time.monotonic() < until:
        display.run_ok(["xdotool", "keydown", "z", rng.choice(KEYS)])
        time.sleep(rng.uniform(0.2, 1.5))
        display.run_ok(["xdotool", "keyup", "z", *KEYS])
        if rng.random() < 0.1:
            display.press("z")
        time.sleep(rng.uniform(0.05, 0.3))


def pin_threads(pid, cpu):
    """Every thread of process pid onto cpu; threads it starts later inherit it."""
    for task in os.listdir("/proc/%d/task" % pid):
        os.sched_setaffinity(int(task), {cpu})


def run(binary, minutes, settings, seed, cpu):
    display = bench_lib.Display()
    try:
        game = bench_lib.Game(display, binary, settings=settings, env={"VARNOX_FPS_LOG": "1"})
        if cpu is not None:
            pin_threads(game.process.pid, cpu)
        watcher = subprocess.Popen([sys.executable, "-c", WATCHER] +
                                   ([] if cpu is None else [str(cpu)]), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        steal_before = steal_ticks()
        try:
            game.enter_play()
            player = threading.Thread(target=play, args=(display, time.monotonic() + minutes * 60,
                                                          random.Random(seed)))
            player.start()
            player.join()
        finally:
            game.close()
            watcher.stdin.close()
            stalls = [tuple(map(float, line.split())) for line in watcher.stdout]
            watcher.wait()
        steal = steal_ticks() - steal_before
        text = game.log()
        total = re.findall(r"varnox: (\d+) frames paced, (\d+) late", text)
        rates = [float(r) for r in re.findall(r"varnox: ([\d.]+) steps/s", text)]
        late = [with_stalls(line, stalls)
                for line in re.findall(r"varnox: (frame \d+ late by .*)", text)]
        return total[-1] if total else None, rates, late, stalls, steal
    finally:
        display.close()


def with_stalls(line, stalls):
    """A late frame's line, with what the watcher saw at that moment."""
    found = re.search(r"at ([\d.]+) s", line)
    if not found:
        return line
    at = float(found.group(1))
    near = ["%.1f ms" % over for start, over in stalls if abs(start - at) < NEAR_S + over / 1000]
    return line + ("; the watcher stalled too (%s)" % ", ".join(near) if near
                   else "; the watcher did not stall")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", action="append", required=True)
    parser.add_argument("--settings", default="")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--pin", type=int, help="one CPU for the game and the watcher")
    args = parser.parse_args()
    for index, binary in enumerate(args.game):
        log("running %s for %g minutes" % (binary, args.minutes))
        total, rates, late, stalls, steal = run(binary, args.minutes,
                                                args.settings.replace("\\n", "\n"), index + 1,
                                                args.pin)
        print(binary + (" (%s)" % args.settings if args.settings else ""))
        if total is None:
            print("   no pacing totals logged (a build without the counter?)")
            continue
        print("   %s frames paced, %s late; steps/s per 5 s: median %.2f, min %.2f, max %.2f, "
              "overall %.3f" % (total[0], total[1], statistics.median(rates), min(rates),
                                max(rates), statistics.mean(rates)))
        for line in late:
            print("   " + line)
        print("   the watcher beside it stalled %d times (over %d ms), longest %.1f ms; "
              "steal time over the run: %d ticks of 1/100 s" %
              (len(stalls), STALL_MS, max([over for _, over in stalls], default=0), steal))


if __name__ == "__main__":
    main()
