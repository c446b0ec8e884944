"""The game's frames never change: dumps and traces of recorded and seeded runs against stored hashes.

Every run here uses default settings and no option beyond the runner's own, so anything that touches
the game's behaviour (a new feature leaking into the frame, a faster blitter that reorders a call)
changes a hash. Each dump and trace has a hash of the whole, and one for each block of
BLOCK_FRAMES frames, so that a failure names the first frames that differ. After an intended change
to the game itself, rewrite the hashes with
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
BLOCK_FRAMES = 100
BLOCK_DIGITS = 16  # of a block's sha256: enough to tell blocks apart, short enough to keep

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


class Hashes:
    """The hash of a whole stream and of each block of frames in it. A line's frame is its first
    number: a dump line starts {"frame": N, a trace line N OPERATION; the trace's start-up calls
    (frame 0) count with the first block. The frames only go up, so a chunk of the stream is cut
    into blocks by bisecting it, without reading each of its lines."""

    def __init__(self):
        self.whole = hashlib.sha256()
        self.blocks = []  # [block number, first frame, last frame, sha256], in order
        self.rest = b""  # a line not yet whole

    @staticmethod
    def frame(buf, start):
        if buf.startswith(b'{"frame": ', start):
            start += 10
        end = start
        while buf[end:end + 1].isdigit():
            end += 1
        return int(buf[start:end])

    @staticmethod
    def block(frame):
        return max(frame - 1, 0) // BLOCK_FRAMES

    def add(self, data):
        buf = self.rest + data
        cut = buf.rfind(b"\n") + 1
        self.rest, buf = buf[cut:], buf[:cut]
        self.whole.update(buf)
        pos = 0
        while pos < len(buf):
            block = self.block(self.frame(buf, pos))
            if not self.blocks or self.blocks[-1][0] != block:
                self.blocks.append([block, self.frame(buf, pos), 0, hashlib.sha256()])
            end = self.end_of_block(buf, pos, block)
            entry = self.blocks[-1]
            entry[2] = self.frame(buf, self.last_line(buf, pos, end))
            entry[3].update(buf[pos:end])
            pos = end

    @staticmethod
    def last_line(buf, pos, end):
        """Where the last line of buf[pos:end] starts (whole lines, pos at one's start)."""
        return max(buf.rfind(b"\n", pos, end - 1) + 1, pos)

    def end_of_block(self, buf, pos, block):
        """Where the first line of a later block starts in buf (its end if none does)."""
        last = self.last_line(buf, pos, len(buf))
        if self.block(self.frame(buf, last)) == block:
            return len(buf)
        low, high = pos, last  # low's line is in the block, high's is not
        while True:
            after_low = buf.find(b"\n", low) + 1
            if after_low >= high:
                return high
            middle = buf.find(b"\n", (low + high) // 2) + 1
            probe = middle if low < middle < high else after_low
            if self.block(self.frame(buf, probe)) == block:
                low = probe
            else:
                high = probe

    def lines(self, name, kind):
        """The stored form: the whole, then each block, as "FROM-TO DIGEST"."""
        assert not self.rest, "the stream ends inside a line"
        yield f"{name} {kind} all {self.whole.hexdigest()}"
        for _, first, last, digest in self.blocks:
            yield f"{name} {kind} {first}-{last} {digest.hexdigest()[:BLOCK_DIGITS]}"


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
    dump, trace = Hashes(), Hashes()

    def drain(stream, hashes):
        for chunk in iter(lambda: stream.read(1 << 20), b""):
            hashes.add(chunk)

    with os.fdopen(trace_read, "rb") as trace_stream, ThreadPoolExecutor(1) as pool:
        pending = pool.submit(drain, trace_stream, trace)
        with proc.stdout:
            drain(proc.stdout, dump)
        pending.result()
    status = proc.wait()
    return status, list(dump.lines(name, "dump")), list(trace.lines(name, "trace"))


def read_hashes():
    """{(run, kind): [(span, digest), ...]} in the file's order, the whole ("all") first."""
    stored = {}
    with open(HASHES) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, kind, span, digest = line.split()
            stored.setdefault((name, kind), []).append((span, digest))
    return stored


def first_difference(name, kind, got, stored):
    """None when the whole matches; else where the run first differs from the stored blocks."""
    got_blocks = [tuple(line.split()[2:]) for line in got]
    if got_blocks[0] == stored[0]:
        return None
    for (span, digest), (stored_span, stored_digest) in zip(got_blocks[1:], stored[1:]):
        if span != stored_span:
            return f"{name}: the {kind} first differs in frames {stored_span} (now {span})"
        if digest != stored_digest:
            return f"{name}: the {kind} first differs in frames {span}"
    if len(got_blocks) != len(stored):
        return f"{name}: the {kind} has {len(got_blocks) - 1} blocks of frames, {len(stored) - 1} stored"
    return f"{name}: the {kind} changed, yet each block of frames matches"


class GoldenFrames(unittest.TestCase):
    def test_dumps_and_traces_match_the_stored_hashes(self):
        stored = read_hashes()
        with ThreadPoolExecutor(len(RUNS)) as pool:
            results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
        for name, (status, dump, trace) in results.items():
            with self.subTest(run=name):
                self.assertEqual(status, 0)
                for kind, got in (("dump", dump), ("trace", trace)):
                    difference = first_difference(name, kind, got, stored[(name, kind)])
                    if difference:
                        self.fail(difference)


class BlockHashes(unittest.TestCase):
    """The locator itself: a change in one frame is named by its block, however the stream is cut."""

    @staticmethod
    def stream(kind, changed_frame=None):
        lines = []
        for frame in range(0 if kind == "trace" else 1, 351):
            mark = b"x" if frame == changed_frame else b""
            if kind == "dump":
                lines.append(b'{"frame": %d, "score": 0%s}\n' % (frame, mark))
            else:
                lines += [b"%d DrawPicture %d%s\n" % (frame, call, mark) for call in range(3)]
        return b"".join(lines)

    @staticmethod
    def hashed(kind, data, chunk):
        hashes = Hashes()
        for start in range(0, len(data), chunk):
            hashes.add(data[start:start + chunk])
        return list(hashes.lines("run", kind))

    def test_the_first_changed_block_is_named(self):
        for kind in ("dump", "trace"):
            stored = [tuple(line.split()[2:]) for line in self.hashed(kind, self.stream(kind), 1 << 20)]
            self.assertEqual([span for span, _ in stored][1:],
                             ["0-100" if kind == "trace" else "1-100", "101-200", "201-300", "301-350"])
            for chunk in (7, 64, 1 << 20):  # lines cut anywhere, blocks cut inside a chunk
                with self.subTest(kind=kind, chunk=chunk):
                    same = self.hashed(kind, self.stream(kind), chunk)
                    self.assertIsNone(first_difference("run", kind, same, stored))
                    changed = self.hashed(kind, self.stream(kind, changed_frame=250), chunk)
                    self.assertEqual(first_difference("run", kind, changed, stored),
                                     f"run: the {kind} first differs in frames 201-300")


def update():
    with ThreadPoolExecutor(len(RUNS)) as pool:
        results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
    with open(HASHES, "w") as f:
        f.write(f"# run, dump or trace, frames (all, or a block of {BLOCK_FRAMES}), sha256 (a block's "
                f"first {BLOCK_DIGITS} digits)\n")
        for name, (status, dump, trace) in results.items():
            assert status == 0, f"{name} exited with {status}"
            f.write("\n".join(dump + trace) + "\n")


if __name__ == "__main__":
    if "--update" in sys.argv:
        update()
    else:
        unittest.main()
