"""The game's frames never change: dumps and traces of recorded and seeded runs against stored hashes.

Every run here uses default settings and no option beyond the runner's own, so anything that touches
the game's behaviour (a new feature leaking into the frame, a faster blitter that reorders a call)
changes a hash. Each dump and trace has a hash of the whole, one for each block of BLOCK_FRAMES
frames, and with each block a short digest of each of its frames, so that a failure names the first
frame that differs (a frame's digest is FRAME_DIGEST_BYTES bytes: one changed frame in 65536 would
go unseen there and the next differing frame be named, the whole and the block still fail). After an
intended change
to the game itself, rewrite the hashes with
    VARNOX_SIM=build/default/varnox-sim /usr/bin/python3 tests/golden_frames_test.py --update
and say why in the commit.
"""
import base64
import hashlib
import os
import subprocess
import sys
import unittest
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
HASHES = os.path.join(ROOT, "tests", "golden", "frames.sha256")
BLOCK_FRAMES = 100
BLOCK_DIGITS = 16  # of a block's sha256: enough to tell blocks apart, short enough to keep
FRAME_DIGEST_BYTES = 2  # of a frame's sha256: enough to name the frame, small enough to store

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


def frame_digest(lines):
    return hashlib.sha256(lines).digest()[:FRAME_DIGEST_BYTES]


class Hashes:
    """The hash of a whole stream, of each block of frames in it and of each frame. A line's frame
    is its first number: a dump line starts {"frame": N, a trace line N OPERATION; the trace's
    start-up calls (frame 0) count with the first block. The frames only go up, so a chunk of the
    stream is cut into frames by bisecting it, without reading each of its lines."""

    def __init__(self):
        self.whole = hashlib.sha256()
        self.blocks = []  # [block number, first frame, last frame, sha256, {frame: digest}], in order
        self.rest = b""  # a line not yet whole
        self.current = None  # [frame, sha256 of its lines so far]: a frame may go on in the next chunk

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
            frame = self.frame(buf, pos)
            block = self.block(frame)
            if not self.blocks or self.blocks[-1][0] != block:
                self.end_frame()
                self.blocks.append([block, frame, 0, hashlib.sha256(), {}])
            if self.current is None or self.current[0] != frame:
                self.end_frame()
                self.current = [frame, hashlib.sha256()]
            end = self.end_of(buf, pos, frame)
            entry = self.blocks[-1]
            entry[2] = frame
            entry[3].update(buf[pos:end])
            self.current[1].update(buf[pos:end])
            pos = end

    def end_frame(self):
        if self.current is not None:
            self.blocks[-1][4][self.current[0]] = self.current[1].digest()[:FRAME_DIGEST_BYTES]
            self.current = None

    @staticmethod
    def last_line(buf, pos, end):
        """Where the last line of buf[pos:end] starts (whole lines, pos at one's start)."""
        return max(buf.rfind(b"\n", pos, end - 1) + 1, pos)

    def end_of(self, buf, pos, frame):
        """Where the first line of a later frame starts in buf (its end if none does)."""
        last = self.last_line(buf, pos, len(buf))
        if self.frame(buf, last) == frame:
            return len(buf)
        low, high = pos, last  # low's line is of the frame, high's is not
        while True:
            after_low = buf.find(b"\n", low) + 1
            if after_low >= high:
                return high
            middle = buf.find(b"\n", (low + high) // 2) + 1
            probe = middle if low < middle < high else after_low
            if self.frame(buf, probe) == frame:
                low = probe
            else:
                high = probe

    def lines(self, name, kind):
        """The stored form: the whole, then each block, as "FROM-TO DIGEST FRAMES", FRAMES the
        digests of frames FROM to TO in base64 (a frame without lines has the digest of none)."""
        assert not self.rest, "the stream ends inside a line"
        self.end_frame()
        yield f"{name} {kind} all {self.whole.hexdigest()}"
        for _, first, last, digest, frames in self.blocks:
            each = b"".join(frames.get(frame, frame_digest(b"")) for frame in range(first, last + 1))
            yield (f"{name} {kind} {first}-{last} {digest.hexdigest()[:BLOCK_DIGITS]} "
                   f"{base64.b64encode(each).decode()}")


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
    """{(run, kind): [(span, digest[, frames]), ...]} in the file's order, the whole ("all") first."""
    stored = {}
    with open(HASHES) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, kind, *rest = line.split()
            stored.setdefault((name, kind), []).append(tuple(rest))
    return stored


def frame_digests(block):
    """{frame: digest} of a stored block, or None for a block stored without them."""
    if len(block) < 3:
        return None
    first, last = map(int, block[0].split("-"))
    each = base64.b64decode(block[2])
    return {frame: each[(frame - first) * FRAME_DIGEST_BYTES:(frame - first + 1) * FRAME_DIGEST_BYTES]
            for frame in range(first, last + 1)}


def first_frame_differing(got_block, stored_block):
    """The first frame whose digest differs in two blocks of the same frames (one missing from
    either counts), or None when every digest matches."""
    got, stored = frame_digests(got_block), frame_digests(stored_block)
    if got is None or stored is None:
        return None
    return next((frame for frame in sorted(got.keys() | stored.keys())
                 if got.get(frame) != stored.get(frame)), None)


def first_difference(name, kind, got, stored):
    """None when the whole matches; else where the run first differs from the stored blocks."""
    got_blocks = [tuple(line.split()[2:]) for line in got]
    if got_blocks[0] == stored[0]:
        return None
    for got_block, stored_block in zip(got_blocks[1:], stored[1:]):
        span, stored_span = got_block[0], stored_block[0]
        if span == stored_span and got_block[1] == stored_block[1]:
            continue
        frame = first_frame_differing(got_block, stored_block)
        now = "" if span == stored_span else f", now {span}"
        if frame is not None:
            return f"{name}: the {kind} first differs at frame {frame} (frames {stored_span}{now})"
        if span != stored_span:
            return f"{name}: the {kind} first differs in frames {stored_span} (now {span})"
        return f"{name}: the {kind} first differs in frames {span}"
    if len(got_blocks) != len(stored):
        return f"{name}: the {kind} has {len(got_blocks) - 1} blocks of frames, {len(stored) - 1} stored"
    return f"{name}: the {kind} changed, yet each block of frames matches"


class GoldenFrames(unittest.TestCase):
    def test_dumps_and_traces_match_the_stored_hashes(self):
        stored = read_hashes()
        with ProcessPoolExecutor(len(RUNS)) as pool:  # processes: hashing holds Python's lock
            results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
        for name, (status, dump, trace) in results.items():
            with self.subTest(run=name):
                self.assertEqual(status, 0)
                for kind, got in (("dump", dump), ("trace", trace)):
                    difference = first_difference(name, kind, got, stored[(name, kind)])
                    if difference:
                        self.fail(difference)


class BlockHashes(unittest.TestCase):
    """The locator itself: the first changed frame is named, however the stream is cut."""

    @staticmethod
    def stream(kind, changed_frame=None, last=350):
        lines = []
        for frame in range(0 if kind == "trace" else 1, last + 1):
            mark = b"x" if frame == changed_frame else b""
            if kind == "dump":
                lines.append(b'{"frame": %d, "score": 0%s}\n' % (frame, mark))
            else:
                lines += [b"%d DrawPicture %d%s\n" % (frame, call, mark * (call == 1))
                          for call in range(3)]
        return b"".join(lines)

    @staticmethod
    def hashed(kind, data, chunk):
        hashes = Hashes()
        for start in range(0, len(data), chunk):
            hashes.add(data[start:start + chunk])
        return list(hashes.lines("run", kind))

    def test_the_first_changed_frame_is_named(self):
        for kind in ("dump", "trace"):
            stored = [tuple(line.split()[2:]) for line in self.hashed(kind, self.stream(kind), 1 << 20)]
            self.assertEqual([block[0] for block in stored][1:],
                             ["0-100" if kind == "trace" else "1-100", "101-200", "201-300", "301-350"])
            without_frames = [block[:2] for block in stored]  # a file from before the frames' digests
            cases = [  # (stream, stored, message)
                (self.stream(kind), stored, None),
                (self.stream(kind, changed_frame=250), stored, "at frame 250 (frames 201-300)"),
                (self.stream(kind, changed_frame=101), stored, "at frame 101 (frames 101-200)"),
                (self.stream(kind, last=340), stored, "at frame 341 (frames 301-350, now 301-340)"),
                (self.stream(kind, changed_frame=250), without_frames, "in frames 201-300"),
            ]
            for chunk in (7, 64, 1 << 20):  # lines cut anywhere, frames and blocks inside a chunk
                for data, against, message in cases:
                    with self.subTest(kind=kind, chunk=chunk, message=message):
                        self.assertEqual(first_difference("run", kind, self.hashed(kind, data, chunk),
                                                          against),
                                         message and f"run: the {kind} first differs {message}")


def update():
    with ProcessPoolExecutor(len(RUNS)) as pool:
        results = dict(zip(RUNS, pool.map(run_hashes, RUNS)))
    with open(HASHES, "w") as f:
        f.write(f"# run, dump or trace, frames (all, or a block of {BLOCK_FRAMES}), sha256 (a block's "
                f"first {BLOCK_DIGITS} digits), a block's frames: each one's sha256, first "
                f"{FRAME_DIGEST_BYTES} bytes, in base64\n")
        for name, (status, dump, trace) in results.items():
            assert status == 0, f"{name} exited with {status}"
            f.write("\n".join(dump + trace) + "\n")


if __name__ == "__main__":
    if "--update" in sys.argv:
        update()
    else:
        unittest.main()
