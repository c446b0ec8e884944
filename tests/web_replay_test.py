"""The page's replay mode, as a board's "Watch" link opens it under /play/: a boss-run replay played
from the start of its game reaches the very frames of the headless runner (Tab taking it to 4x on
the way), and a replay that is missing, damaged, elsewhere or without that game gets one note."""

import base64
import json
import os
import subprocess
import tempfile
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import web_lib

KEYS = os.path.join(web_lib.ROOT, "tests", "scripts", "boss_run.keys")
FRAMES = 8300  # the boss run, its tally and the title after it
SCENE_PLAY, SCENE_TITLE = 0, 2
WIDTH, HEIGHT = 240, 320
RUN_TIMEOUT_S = 240
REPLAY_PATH = "api/v1/runs/1/replay"


def boss_run_replay():
    """The boss run as a replay file, its game line read off the runner's dump."""
    dump = subprocess.run([web_lib.SIM, "--keys", KEYS, "--frames", str(FRAMES), "--dump", "-",
                           "--dump-only", "scene,score,shipType"], check=True, cwd=web_lib.ROOT,
                          capture_output=True, text=True, timeout=120).stdout
    rows = [json.loads(line) for line in dump.splitlines()]
    first = next(r["frame"] for r in rows if r["scene"] == SCENE_PLAY)
    last = next(r["frame"] for r in rows if r["frame"] > first and r["scene"] == SCENE_TITLE) - 1
    with open(KEYS, encoding="utf-8") as f:
        spans = [line for line in f.read().splitlines() if line and not line.startswith("#")]
    text = ("# varnox replay 1\n# version 1.0.0\n# date 2026-12-18T12:00:00Z\n# seed 1\n"
            "# frames %d\n# game 1 ship %d score %d frames %d-%d end cleared\n%s\n# end\n"
            % (FRAMES, rows[first - 1]["shipType"] + 1, rows[last - 1]["score"], first, last,
               "\n".join(spans)))
    return text, first


class ReplayModeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        if not os.access(web_lib.SIM, os.X_OK):
            raise AssertionError("no runner at %s (build the default preset)" % web_lib.SIM)
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-replay-")
        cls.replay, cls.first_frame = boss_run_replay()
        cls.root = cls.tmp.name
        os.mkdir(os.path.join(cls.root, "play"))
        web_lib.site(os.path.join(cls.root, "play"))
        os.makedirs(os.path.join(cls.root, os.path.dirname(REPLAY_PATH)))
        cls.write(REPLAY_PATH, cls.replay)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def write(cls, name, contents):
        with open(os.path.join(cls.root, name), "wb") as f:
            f.write(contents.encode() if isinstance(contents, str) else contents)

    def runner_shots(self, frames):
        path = os.path.join(self.root, "run.replay")
        self.write("run.replay", self.replay)
        shots = []
        for frame in frames:
            shots += ["--shot", "%d:%s" % (frame, os.path.join(self.root, "sim%d.png" % frame))]
        subprocess.run([web_lib.SIM, "--keys", path] + shots, check=True, cwd=web_lib.ROOT,
                       timeout=120)
        return {f: Image.open(os.path.join(self.root, "sim%d.png" % f)).convert("RGB").tobytes()
                for f in frames}

    def test_watch_link_plays_the_game_to_the_runners_final_frame(self):
        frames = [self.first_frame, FRAMES]
        expected = self.runner_shots(frames)
        with web_lib.serve(self.root) as url, web_lib.chromium() as driver:
            driver.get(url + "play/?replay=/%s&game=1&keep=%s" % (
                REPLAY_PATH, ",".join(map(str, frames))))
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 10, 60,
                               "the replay to play")
            # The frames before the game were run, not shown: its first frame is the first kept.
            self.assertEqual(driver.execute_script("return Object.keys(window.varnox.kept);"),
                             [str(self.first_frame)])
            # ... and unheard: the sound was silenced until then.
            self.assertEqual(driver.execute_script("return window.varnox.mutes;"), [True, False])
            for _ in range(2):  # 2x, then 4x
                ActionChains(driver).send_keys(Keys.TAB).perform()
                time.sleep(0.2)
            state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                       RUN_TIMEOUT_S, "the replay to end")
            self.assertEqual(state["state"], "ended", state["messages"])
            self.assertEqual(state["messages"], [])
            # At 4x the 8100 frames took a quarter of their steps (and the two seconds at the end).
            self.assertLess(state["steps"], (FRAMES - self.first_frame) // 2)
            for frame in frames:
                data = driver.execute_script("return window.varnox.shot(arguments[0]);", frame)
                self.assertIsNotNone(data, "frame %d was not kept" % frame)
                shown = Image.frombytes("RGBA", (WIDTH, HEIGHT), base64.b64decode(data))
                self.assertEqual(shown.convert("RGB").tobytes(), expected[frame],
                                 "frame %d differs from the runner's" % frame)

    def test_a_replay_that_cannot_be_played_gets_one_note(self):
        self.write("garbage.replay", bytes(range(256)) * 16)
        self.write("cut.replay", self.replay[:len(self.replay) // 2])
        with web_lib.serve(self.root) as other:
            cases = {
                "missing": ("/api/v1/runs/2/replay", "1", "404"),
                "garbage": ("/garbage.replay", "1", "cannot be played"),
                "cut short": ("/cut.replay", "1", "cannot be played"),
                "no such game": ("/" + REPLAY_PATH, "3", "games 1 to 1"),
                "another site": (other + REPLAY_PATH, "1", "not on this site"),
            }
            with web_lib.serve(self.root) as url, web_lib.chromium() as driver:
                for name, (replay, game, expected) in cases.items():
                    with self.subTest(name):
                        driver.get(url + "play/?replay=%s&game=%s" % (replay, game))
                        state = web_lib.wait_until(
                            driver, lambda s: s["state"] in ("ended", "failed"), 60, name)
                        self.assertEqual(len(state["messages"]), 1, state["messages"])
                        self.assertIn(expected, state["messages"][0])
                        self.assertFalse(driver.execute_script(
                            "return document.getElementById('screen').offsetWidth > 0;"))


if __name__ == "__main__":
    unittest.main()
