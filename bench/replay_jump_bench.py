"""Replay jumps before and after saved states, measured with the headless runner on a ten-minute
replay (the mash keys, seed 7, 36,000 frames): before, a jump ran the recording again from frame 1
to its target; now it restores the state kept nearest before the target (the window keeps one
every 300 frames) and runs on from there. Each figure is the best of a few runs of the whole
process, start-up included, so it is an upper bound of the jump itself.

    VARNOX_SIM=build/default/varnox-sim python3 bench/replay_jump_bench.py
"""
import os
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
RUN = ["--seed", "7", "--keys", "tests/golden/random_mash.keys"]
KEPT_EVERY = 300
TARGETS = [3000, 18000, 35999]
TRIES = 3


def best_ms(args):
    best = None
    for _ in range(TRIES):
        start = time.perf_counter()
        subprocess.run([SIM] + RUN + args, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        spent = (time.perf_counter() - start) * 1000
        best = spent if best is None else min(best, spent)
    return best


def main():
    with tempfile.TemporaryDirectory() as folder:
        for target in TARGETS:
            kept = (target - 1) // KEPT_EVERY * KEPT_EVERY + 1  # the window's: frames 1, 301, ...
            state = os.path.join(folder, f"{kept}.state")
            subprocess.run([SIM] + RUN + ["--frames", str(kept), "--save-state", str(kept), state],
                           cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
            before = best_ms(["--frames", str(target)])
            after = best_ms(["--frames", str(target), "--load-state", state])
            print(f"jump to frame {target:5d}: before {before:7.1f} ms (frames 1-{target}), "
                  f"after {after:6.1f} ms (state of frame {kept}, {target - kept + 1} frames)")
        print(f"state file: {os.path.getsize(state)} bytes")


if __name__ == "__main__":
    main()
