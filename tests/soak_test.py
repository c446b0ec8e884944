"""Soak: the sanitized runner plays 200,000 frames of seeded input through every screen (all but
the title's quit item) with no sanitizer report, and its resident memory over the second 100,000
frames stays within 1 MB of what it was at frame 100,000. Runs with the asan preset's runner; skipped
otherwise.

The measure is one run's resident memory while it plays, not the peaks of two runs: the picture
prefetch decodes every picture on threads of its own at start-up, so how much is held at once there
depends on how those threads race the game's loads, and a peak shows that race, not growth."""
import glob
import os
import random
import shutil
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
FRAMES = 200_000
HALF = FRAMES // 2
SEED = 20261218
RSS_SLACK_KB = 1024
# Scenes: play, game over, title, sound test, sortie, result, ship select.
EVERY_SCENE = {0, 1, 2, 3, 4, 5, 9}
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")
# After the recorded boss run the title is back (frame 8197) with its cursor on the first item:
# visit the sound test (theme, an effect, back), then start a game with the second ship.
SOUND_TEST_VISIT = ["8210 down", "8214 z", "8218 z", "8222 down", "8226 z", "8230 right",
                    "8234 z", "8238 down", "8242 z", "8246 up", "8250 z", "8254 right", "8258 z",
                    "8262 z"]
MASH_FROM = 8300
MASH_KEYS = ["z", "space", "up", "down", "left", "right"]


def soak_keys():
    """The boss run (through the result screen), the sound-test visit, then seeded mashing. Play
    only ever leads back to the title by beating the boss, so the mash never meets the quit item;
    the run's length shows it (the last frame dumped is the last frame asked for)."""
    with open(os.path.join(ROOT, "tests", "scripts", "boss_run.keys")) as f:
        lines = [line for line in f.read().splitlines() if not line.startswith("8202 ")]
    lines += SOUND_TEST_VISIT
    rng = random.Random(SEED)
    frame = MASH_FROM
    while frame < FRAMES:
        length = rng.randint(1, 90)
        keys = rng.sample(MASH_KEYS, rng.randint(1, 3))
        lines.append(f"{frame}-{frame + length - 1} {'+'.join(keys)}")
        frame += length + rng.randint(0, 20)
    return "\n".join(lines) + "\n"


def is_sanitized(program):
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


@unittest.skipUnless(os.path.exists(SIM) and is_sanitized(SIM), "needs the asan preset's runner")
class Soak(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnox_soak_")
        self.keys = os.path.join(self.dir, "soak.keys")
        with open(self.keys, "w") as f:
            f.write(soak_keys())

    def tearDown(self):
        shutil.rmtree(self.dir)

    def start(self):
        """Starts the run, dumping each frame's scene to a file (so it never waits on a pipe)."""
        self.dump, self.err = (os.path.join(self.dir, name) for name in ("dump", "err"))
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:halt_on_error=1",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        with open(self.err, "wb") as err_file:
            return subprocess.Popen(
                [SIM, "--frames", str(FRAMES), "--keys", self.keys, "--dump", self.dump,
                 "--dump-only", "scene"], cwd=ROOT, stderr=err_file, env=env)

    @staticmethod
    def resident_kb(pid):
        """The process's resident memory in kB, or None once it has ended."""
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def dump_so_far(self):
        """The dump as far as it is written: the runner writes it under a hidden name beside the
        dump's and renames it when it is whole."""
        if os.path.exists(self.dump):
            return self.dump
        hidden = glob.glob(os.path.join(self.dir, ".dump.*"))
        return hidden[0] if hidden else None

    def watch(self, process):
        """Samples the run's resident memory while it plays: returns the first sample taken once
        its dump holds HALF frames, and the samples after it until the dump holds every frame (what
        follows is the sanitizer's own leak check at exit). The dump is written in 1 MB blocks (some
        35,000 frames), so the half-way sample comes a little after frame HALF; the run still has
        most of its second half to go."""
        frames_dumped, read_to = 0, 0
        at_half, later = None, []
        while process.poll() is None and frames_dumped < FRAMES:
            rss = self.resident_kb(process.pid)
            being_written = self.dump_so_far()
            try:
                with open(being_written, "rb") as f:
                    f.seek(read_to)
                    chunk = f.read()
                read_to += len(chunk)
                frames_dumped += chunk.count(b"\n")
            except (OSError, TypeError):  # not begun yet, or renamed just now: the next look finds it
                pass
            if rss is not None and frames_dumped < FRAMES:
                if at_half is not None:
                    later.append(rss)
                elif frames_dumped >= HALF:
                    at_half = (frames_dumped, rss)
            time.sleep(0.1)
        return at_half, later

    def finish(self, process):
        """Waits for the run; returns its scenes, exit status and stderr."""
        process.wait()
        scenes = []
        if os.path.exists(self.dump):
            with open(self.dump, "rb") as f:
                scenes = [int(line.split(b'"scene": ')[1].rstrip(b"}\n")) for line in f]
        with open(self.err, errors="replace") as f:
            return scenes, process.returncode, f.read()

    def test_every_screen_for_200000_frames_with_flat_memory(self):
        process = self.start()
        try:
            at_half, later = self.watch(process)
        finally:
            if process.poll() is None:
                process.kill()
        scenes, status, report = self.finish(process)
        self.assertFalse([m for m in SANITIZER_MARKS if m in report], report[-4000:])
        self.assertEqual((status, report), (0, ""))
        self.assertEqual(len(scenes), FRAMES, "the run ended early")
        self.assertEqual(set(scenes), EVERY_SCENE)
        self.assertIsNotNone(at_half, "no sample at half-way")
        self.assertLess(at_half[0], FRAMES * 3 // 4, "the half-way sample came too late to tell")
        self.assertTrue(later, "no sample after half-way")
        print(f"soak: {FRAMES} frames; resident {at_half[1]} kB at frame {at_half[0]}, "
              f"at most {max(later)} kB after it ({len(later)} samples)")
        self.assertLessEqual(max(later) - at_half[1], RSS_SLACK_KB, (at_half, max(later)))


if __name__ == "__main__":
    unittest.main()
