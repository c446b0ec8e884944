"""Saved states in the runner: --save-state N then --load-state gives the straight run's frames from
N on (dump, trace and final dump byte for byte), at every kind of moment of a boss run and of a
game-over run; a file of another version, a damaged and a hostile one are refused whole."""
import hashlib
import mmap
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
BOSS_RUN = ["--frames", "8300", "--keys", "tests/scripts/boss_run.keys"]
GAME_OVER_RUN = ["--frames", "6400", "--seed", "7", "--keys", "tests/golden/random_mash.keys"]
MAGIC = b"VARNOXSTATE1\n"

# run, frame: the first frame, the ship select, the sortie, the climb, the boss's arrival, the
# boss, the tally, the title after it; the last lives, the game over's screen.
CASES = [(BOSS_RUN, n) for n in (1, 2, 100, 1500, 4801, 6000, 7800, 8250)] + \
        [(GAME_OVER_RUN, n) for n in (5600, 6257, 6300)]


def sim(args, check=True):
    done = subprocess.run([SIM] + args, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=300)
    if check and done.returncode != 0:
        raise AssertionError(f"varnox-sim {args}: {done.returncode} {done.stderr.decode()}")
    return done


def fnv1a64(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def resealed(head_and_state):
    return head_and_state + struct.pack("<Q", fnv1a64(head_and_state))


def outputs(folder, name, args):
    """Runs with a dump, a trace and a final dump; their paths."""
    paths = [os.path.join(folder, f"{name}.{kind}") for kind in ("dump", "trace", "final")]
    sim(args + ["--dump", paths[0], "--trace", paths[1], "--dump-final", paths[2]])
    return paths


def digest(path, parts):
    """The SHA-256 of the file's byte ranges (start, end); None for an end means the file's end."""
    h = hashlib.sha256()
    with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
        view = memoryview(data)
        for start, end in parts:
            h.update(view[start:end])
        view.release()
    return h.hexdigest()


def line_start(path, prefix):
    """Where the first line starting with prefix begins (frames come in order)."""
    with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
        if data[:len(prefix)] == prefix:
            return 0
        at = data.find(b"\n" + prefix)
        return len(data) if at < 0 else at + 1


class SavedStates(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="varnox_states_")
        cls.straight = {}
        for run in (BOSS_RUN, GAME_OVER_RUN):
            cls.straight[tuple(run)] = outputs(cls.dir, f"straight{len(cls.straight)}", run)
        cls.state = os.path.join(cls.dir, "boss.state")
        sim(BOSS_RUN + ["--frames", "4801", "--save-state", "4801", cls.state])
        cls.state_bytes = open(cls.state, "rb").read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def round_trip(self, run, frame):
        """The digests of the loaded run's outputs and of the straight run's parts they must be:
        the dump from frame N on, the trace's start-up (frame 0) and frames from N on, the final."""
        path = os.path.join(self.dir, f"{len(run)}_{frame}.state")
        sim(run + ["--save-state", str(frame), path])
        loaded = outputs(self.dir, f"loaded{len(run)}_{frame}", run + ["--load-state", path])
        dump, trace, final = self.straight[tuple(run)]
        expected = [
            digest(dump, [(line_start(dump, b'{"frame": %d,' % frame), None)]),
            digest(trace, [(0, line_start(trace, b"1 ")),
                           (line_start(trace, b"%d " % frame), None)]),
            digest(final, [(0, None)]),
        ]
        got = [digest(output, [(0, None)]) for output in loaded]
        for output in loaded + [path]:
            os.remove(output)
        return got, expected

    def test_restored_runs_are_the_straight_runs_from_their_frame_on(self):
        with ThreadPoolExecutor(4) as pool:
            results = list(pool.map(lambda case: self.round_trip(*case), CASES))
        for (run, frame), (got, expected) in zip(CASES, results):
            with self.subTest(run=run[-1], frame=frame):
                self.assertEqual(got, expected, "dump, trace, final dump")

    def test_refused_files_say_why_and_nothing_is_played(self):
        data = self.state_bytes
        version_length = struct.unpack_from("<I", data, len(MAGIC))[0]
        version_at = len(MAGIC) + 4
        state_at = version_at + version_length + 12
        other_version = data[:version_at] + b"9" * version_length + data[version_at + version_length:]
        flipped = bytearray(data)
        flipped[state_at + 5000] ^= 0x40
        wild_map = resealed(data[:-8 - 4096] + b"\x7f" * 4096)
        cases = {
            "empty": (b"", 2, "not a Varnox state file"),
            "a keys file": (b"1 z\n", 2, "not a Varnox state file"),
            "another version": (other_version, 2, "made by Varnox " + "9" * version_length),
            "cut short": (data[:len(data) // 2], 2, "cut short"),
            "a byte flipped": (bytes(flipped), 2, "checksum"),
            "too long": (resealed(data[:-8] + b"\0"), 2, "cut short or too long"),
            "a resealed wild map": (wild_map, 1, "stageMap is out of range"),
            "a resealed wild pool": (resealed(data[:state_at + 2000] + b"\xff" * 4000 +
                                              data[state_at + 6000:-8]), 1, "out of range"),
        }
        for name, (content, status, message) in cases.items():
            with self.subTest(name):
                path = os.path.join(self.dir, "refused.state")
                with open(path, "wb") as f:
                    f.write(content)
                dump = os.path.join(self.dir, "refused.dump")
                done = sim(BOSS_RUN + ["--load-state", path, "--dump", dump], check=False)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stderr.count(b"\n"), 1, done.stderr)
                self.assertFalse(os.path.exists(dump) and os.path.getsize(dump) > 0)

    def test_a_save_past_the_games_end_is_an_error(self):
        done = sim(["--frames", "10", "--save-state", "20", os.path.join(self.dir, "late.state")],
                   check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("ended before frame 20", done.stderr.decode())
        self.assertFalse(os.path.exists(os.path.join(self.dir, "late.state")))


if __name__ == "__main__":
    unittest.main()
