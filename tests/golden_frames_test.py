"""The game's frames never change: dumps and traces of recorded and seeded runs against stored hashes.

Every run here uses default settings and no option beyond the runner's own, so anything that touches
the game's behaviour (a new feature leaking into the frame, a faster blitter that reorders a call)
changes a hash. After an intended change to the game itself, rewrite the hashes with
    VARNOX_SIM=build/default/varnox-sim /usr/bin/python3 tests/golden_frames_test.py --update
and say why in the commit.
"""
import hashlib
import os
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
HASHES = os.path.join(ROOT, "tests", "golden", "frames.sha256")

# name: (frames, seed, keys file or None, extra runner options)
RUNS = {
    "boss_run": (8300, None, "tests/scripts/boss_run.keys", []),
    "park_corner": (6000, None, "tests/scripts/park_corner.keys", []),
    "mash_seed7": (6000, 7, "tests/golden/random_mash.keys", []),
    "taps_seed424242": (4000, 424242, "tests/golden/random_taps.keys", []),
    "boss_keys_seed5": (8300, 5, "tests/scripts/boss_run.keys", []),
    "idle_seed99": (900, 99, None, []),
    "map_seed3": (12, 3, "tests/golden/random_taps.keys", ["--dump-map"]),
}


def run_hashes(name):
    """Runs the runner once with both a dump and a trace and hashes each as it streams."""
    frames, seed, keys, extra = RUNS[name]
    trace_read, trace_write = os.pipe()
    args = [SIM, "--frames", str(frames), "--dump", "-", "--trace", f"/dev/fd/{trace_write}"] + extra
    if seed is not None:
        args += ["--seed", str(seed)]
    if keys:
        args += ["--keys", keys]
    proc = subprocess.Popen(args, cwd=ROOT, stdout=subprocess.PIPE, pass_fds=(trace_write,))
    os.close(trace_write)
    dump_hash, trace_hash = hashlib.sha256(), hashlib.sha256()

    def drain(stream, digest):
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)

    with os.fdopen(trace_read, "rb") as trace, ThreadPoolExecutor(1) as pool:
        pending = pool.submit(drain, trace, trace_hash)
        with proc.stdout:
            drain(proc.stdout, dump_hash)
        pending.result()
    status = proc.wait()
    return status, dump_hash.hexdigest(), trace_hash.hexdigest()


def read_hashes():
    stored = {}
    with open(HASHES) as f:
        for line in f:
            name, kind, digest = line.split()
            stored[(name, kind)] = digest
    return stored


class GoldenFrames(unittest.TestCase):
    def test_dumps_and_traces_match_the_stored_hashes(self):
        stored = read_hashes()
        with ThreadPoolExecutor(len(RUNS)) as pool:
            results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
        for name, (status, dump, trace) in results.items():
            with self.subTest(run=name):
                self.assertEqual(status, 0)
                self.assertEqual(dump, stored[(name, "dump")], f"{name}: the dump changed")
                self.assertEqual(trace, stored[(name, "trace")], f"{name}: the trace changed")


def update():
    with ThreadPoolExecutor(len(RUNS)) as pool:
        results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
    with open(HASHES, "w") as f:
        for name, (status, dump, trace) in results.items():
            assert status == 0, f"{name} exited with {status}"
            f.write(f"{name} dump {dump}\n{name} trace {trace}\n")


if __name__ == "__main__":
    if "--update" in sys.argv:
        update()
    else:
        unittest.main()
