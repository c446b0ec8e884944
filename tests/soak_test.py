"""Soak: the sanitized runner plays 200,000 frames of seeded input through every screen (all but
the title's quit item) with no sanitizer report, and its peak memory is the same after 100,000
frames as after 200,000 (within 1 MB). Runs with the asan preset's runner; skipped otherwise."""
import os
import random
import shutil
import subprocess
import tempfile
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

    def start(self, frames):
        """Starts a run that dumps each frame's scene to a file (so neither run waits on a pipe);
        returns the process and its file names."""
        dump, err = (os.path.join(self.dir, f"{name}{frames}") for name in ("dump", "err"))
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:halt_on_error=1",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        with open(err, "wb") as err_file:
            process = subprocess.Popen(
                [SIM, "--frames", str(frames), "--keys", self.keys, "--dump", dump,
                 "--dump-only", "scene"], cwd=ROOT, stderr=err_file, env=env)
        return process, dump, err

    @staticmethod
    def finish(process, dump, err):
        """Waits for the run; returns its scenes, exit status, stderr and peak RSS in kB."""
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        scenes = []
        if os.path.exists(dump):
            with open(dump, "rb") as f:
                scenes = [int(line.split(b'"scene": ')[1].rstrip(b"}\n")) for line in f]
        with open(err, errors="replace") as f:
            return scenes, process.returncode, f.read(), usage.ru_maxrss

    def test_every_screen_for_200000_frames_with_flat_memory(self):
        # Two runs side by side, the same but for their length: each peak includes the same
        # start-up and shutdown, so the difference is what the extra 100,000 frames added.
        runs = {frames: self.start(frames) for frames in (FRAMES, HALF)}
        peak_kb = {}
        for frames, run in runs.items():
            scenes, status, report, peak_kb[frames] = self.finish(*run)
            with self.subTest(frames=frames):
                self.assertFalse([m for m in SANITIZER_MARKS if m in report], report[-4000:])
                self.assertEqual((status, report), (0, ""))
                self.assertEqual(len(scenes), frames, "the run ended early")
                self.assertEqual(set(scenes), EVERY_SCENE)
        print(f"soak: {FRAMES} frames; peak RSS {peak_kb[HALF]} kB at {HALF} frames, "
              f"{peak_kb[FRAMES]} kB at {FRAMES}")
        self.assertLessEqual(abs(peak_kb[FRAMES] - peak_kb[HALF]), RSS_SLACK_KB, peak_kb)


if __name__ == "__main__":
    unittest.main()
