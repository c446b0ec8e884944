"""Key press to pixels, on the desktop and in the browser: not a test, a measurement.

Desktop: each game binary given runs in its own Xvfb, without a window manager and with openbox;
bench/window_probe presses Up and Down through XTest at random moments and reads the window through
shared memory until the ship has moved. Browser: the page in headless Chromium, keys sent as CDP
input events, the canvas read in the page until the ship has moved. Runs alternate between the
binaries (and pages) so that a busy machine weighs on all alike.

    /usr/bin/python3 bench/latency_bench.py --game build/default/varnox [--game OTHER ...]
        [--web build/web [--web OTHER ...]] [--presses 150] [--rounds 1] [--values FILE]

--values writes every press's figure to FILE, a line each: the run's label, a tab, the ms.
"""

import argparse
import os
import subprocess
import sys
import tempfile

import bench_lib
from bench_lib import log

PROBE_SOURCE = os.path.join(bench_lib.ROOT, "bench", "window_probe")
PROBE_BUILD = os.path.join(bench_lib.ROOT, "build", "window_probe")
MAX_STARTS = 10  # games started in one display before giving up


def build_probe():
    subprocess.run(["cmake", "-S", PROBE_SOURCE, "-B", PROBE_BUILD, "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", PROBE_BUILD], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(PROBE_BUILD, "window_probe")


def desktop_run(probe, binary, window_manager, presses, seed, settings, sprite):
    """Presses measured in one display; a game whose ship is lost (shot down for good, or the
    game over) is started again for the presses still to do."""
    display = bench_lib.Display(window_manager)
    values = []
    try:
        for attempt in range(MAX_STARTS):
            game = bench_lib.Game(display, binary, settings=settings)
            try:
                game.enter_play()
                result = subprocess.run([probe, "--window", game.window, "--sprite", sprite,
                                         "--presses", str(presses - len(values)), "--seed",
                                         str(seed * MAX_STARTS + attempt)], env=display.env,
                                        capture_output=True, text=True, timeout=600)
            finally:
                game.close()
            values += [float(line.split()[1]) for line in result.stdout.splitlines()
                       if line.startswith("press ")]
            if len(values) >= presses:
                break
            log("  %d presses so far; %s" % (len(values), result.stderr.strip().splitlines()[-1:]))
        return values
    finally:
        display.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", action="append", default=[], help="a game binary (repeatable)")
    parser.add_argument("--settings", action="append", default=[],
                        help="settings.ini text for the game of the same position ('' for none)")
    parser.add_argument("--web", action="append", default=[], help="a web build folder (repeatable)")
    parser.add_argument("--presses", type=int, default=150)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--no-wm", action="store_true", help="only without a window manager")
    parser.add_argument("--values", help="a file for every press's figure")
    args = parser.parse_args()

    results = {}
    if args.game:
        probe = build_probe()
        with tempfile.TemporaryDirectory(prefix="varnox-latency-") as tmp:
            sprite = bench_lib.sprite_file(tmp)
            for round_ in range(args.rounds):
                for wm in [False] if args.no_wm else [False, True]:
                    for index, binary in enumerate(args.game):
                        settings = args.settings[index] if index < len(args.settings) else ""
                        label = "%s%s [%s]" % (binary, " (%s)" % settings.replace("\n", " ")
                                               if settings else "", "openbox" if wm else "no WM")
                        log("desktop round %d: %s" % (round_ + 1, label))
                        values = desktop_run(probe, binary, wm, args.presses, round_ * 100 + index + 1,
                                             settings, sprite)
                        results.setdefault(label, []).extend(values)
    if args.web:
        import web_latency
        for round_ in range(args.rounds):
            for folder in args.web:
                label = "%s [headless Chromium]" % folder
                log("web round %d: %s" % (round_ + 1, label))
                results.setdefault(label, []).extend(web_latency.run(folder, args.presses,
                                                                      round_ + 1))
    if args.values:
        with open(args.values, "w") as out:
            for label, values in results.items():
                out.writelines("%s\t%.3f\n" % (label, value) for value in values)
    for label, values in results.items():
        print(label)
        print("   " + (bench_lib.summary(values) if values else "no presses measured"))


if __name__ == "__main__":
    main()
