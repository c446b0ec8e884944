"""CPU of the game and its X server on the title and in play, and of headless Chromium's whole
process tree on the web page's title: not a test, a measurement. Each figure is the share of one
core over a window of SECONDS, from /proc/PID/stat; rounds alternate between the builds given and
the median of the rounds is printed.

    /usr/bin/python3 bench/cpu_bench.py --game build/default/varnox [--game OTHER ...]
        [--web build/web [--web OTHER ...]] [--seconds 20] [--rounds 3]
"""

import argparse
import os
import statistics
import sys
import time

import bench_lib
from bench_lib import log

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of a process (its threads included), in seconds."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def descendants(root):
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(name))
            except (FileNotFoundError, ProcessLookupError):
                pass
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def share(pids_now, seconds):
    """Share of a core the processes pids_now() lists use over the next seconds."""
    start = {pid: cpu_seconds(pid) for pid in pids_now()}
    began = time.monotonic()
    time.sleep(seconds)
    spent = time.monotonic() - began
    used = sum(max(0.0, cpu_seconds(pid) - start.get(pid, 0.0)) for pid in pids_now())
    return 100 * used / spent


def desktop_round(binary, seconds, settings):
    display = bench_lib.Display()
    game = None
    try:
        game = bench_lib.Game(display, binary, settings=settings)
        time.sleep(2)
        figures = {}
        for scene in ("title", "play"):
            if scene == "play":
                game.enter_play()
            start_game, start_x = cpu_seconds(game.process.pid), cpu_seconds(display.xvfb.pid)
            began = time.monotonic()
            time.sleep(seconds)
            spent = time.monotonic() - began
            figures[scene + " game"] = 100 * (cpu_seconds(game.process.pid) - start_game) / spent
            figures[scene + " X"] = 100 * (cpu_seconds(display.xvfb.pid) - start_x) / spent
        return figures
    finally:
        if game:
            game.close()
        display.close()


def web_round(folder, seconds):
    sys.path.insert(0, os.path.join(bench_lib.ROOT, "tests"))
    import web_lib
    with web_lib.serve(os.path.abspath(folder)) as url, web_lib.chromium() as driver:
        driver.get(url + "index.html")
        web_lib.wait_until(driver, lambda s: s["state"] == "running" and s["steps"] > 60, 60,
                           "the game to run")
        time.sleep(2)
        root = driver.service.process.pid
        return {"web title": share(lambda: descendants(root), seconds)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", action="append", default=[])
    parser.add_argument("--settings", action="append", default=[],
                        help="settings.ini text for the game of the same position")
    parser.add_argument("--web", action="append", default=[])
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    rounds = {}
    for round_ in range(args.rounds):
        for index, binary in enumerate(args.game):
            settings = args.settings[index] if index < len(args.settings) else ""
            log("round %d: %s" % (round_ + 1, binary))
            rounds.setdefault(binary, []).append(desktop_round(binary, args.seconds, settings))
        for folder in args.web:
            log("round %d: %s" % (round_ + 1, folder))
            rounds.setdefault(folder, []).append(web_round(folder, args.seconds))
    for label, figures in rounds.items():
        medians = {name: statistics.median(r[name] for r in figures) for name in figures[0]}
        text = "  ".join("%s %5.1f%%" % (name, value) for name, value in medians.items())
        if "title game" in medians:
            text += "  | title game+X %5.1f%%  play game+X %5.1f%%" % (
                medians["title game"] + medians["title X"], medians["play game"] + medians["play X"])
        print("%s (median of %d)\n   %s" % (label, len(figures), text))


if __name__ == "__main__":
    main()
