"""Frames presented after their deadline over a long run at 60 Hz: not a test, a measurement.

Each game binary runs in its own Xvfb with VARNOX_FPS_LOG=1 while a player stand-in keeps it busy
(into play, flying and firing, back in after a game over); at the end the game's own count of
frames paced and frames late is printed, with the steps a second it logged and each late frame.

    /usr/bin/python3 bench/deadline_bench.py --game build/default/varnox [--game OTHER ...]
        [--minutes 10] [--settings '[display]\\ninput_delay = off']
"""

import argparse
import random
import re
import statistics
import threading
import time

import bench_lib
from bench_lib import log

KEYS = ["Left", "Right", "Up", "Down"]


def play(display, until, rng):
    """Holds random arrows with fire, and confirms now and then (a new game after a game over)."""
    while time.monotonic() < until:
        display.run_ok(["xdotool", "keydown", "z", rng.choice(KEYS)])
        time.sleep(rng.uniform(0.2, 1.5))
        display.run_ok(["xdotool", "keyup", "z", *KEYS])
        if rng.random() < 0.1:
            display.press("z")
        time.sleep(rng.uniform(0.05, 0.3))


def run(binary, minutes, settings, seed):
    display = bench_lib.Display()
    try:
        game = bench_lib.Game(display, binary, settings=settings, env={"VARNOX_FPS_LOG": "1"})
        try:
            game.enter_play()
            player = threading.Thread(target=play, args=(display, time.monotonic() + minutes * 60,
                                                          random.Random(seed)))
            player.start()
            player.join()
        finally:
            game.close()
        text = game.log()
        total = re.findall(r"varnox: (\d+) frames paced, (\d+) late", text)
        rates = [float(r) for r in re.findall(r"varnox: ([\d.]+) steps/s", text)]
        late = re.findall(r"varnox: (frame \d+ late by .*)", text)
        return total[-1] if total else None, rates, late
    finally:
        display.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", action="append", required=True)
    parser.add_argument("--settings", default="")
    parser.add_argument("--minutes", type=float, default=10)
    args = parser.parse_args()
    for index, binary in enumerate(args.game):
        log("running %s for %g minutes" % (binary, args.minutes))
        total, rates, late = run(binary, args.minutes, args.settings.replace("\\n", "\n"),
                                 index + 1)
        print(binary + (" (%s)" % args.settings if args.settings else ""))
        if total is None:
            print("   no pacing totals logged (a build without the counter?)")
            continue
        print("   %s frames paced, %s late; steps/s per 5 s: median %.2f, min %.2f, max %.2f, "
              "overall %.3f" % (total[0], total[1], statistics.median(rates), min(rates),
                                max(rates), statistics.mean(rates)))
        for line in late:
            print("   " + line)


if __name__ == "__main__":
    main()
