#!/usr/bin/env python3
"""The recorded boss run (boss_run.keys beside this file, seed 1, TYPE-B) as a replay of its first
LAST frames, its one game quit there: for the tests that watch the boss run's tally. Run with LAST,
it prints the replay."""
import os
import sys

KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "boss_run.keys")


def boss_replay(last):
    lines = ["# varnox replay 1", "# version 1.0.0", "# date 2026-12-18T12:00:00Z", "# seed 1",
             "# frames %d" % last, "# game 1 ship 2 score 5100 frames 200-%d end quit" % last]
    with open(KEYS, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            frames, keys = line.split()
            first, _, end = frames.partition("-")
            first, end = int(first), int(end or first)
            if first <= last:
                end = min(end, last)
                lines.append("%d-%d %s" % (first, end, keys) if end > first else "%d %s" % (first, keys))
    return "\n".join(lines + ["# end", ""])


if __name__ == "__main__":
    sys.stdout.write(boss_replay(int(sys.argv[1])))
