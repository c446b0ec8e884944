"""The page's replay keys and practice, and its saved states: a state the page saves is the
runner's byte for byte, and a run started from the runner's state ends as the straight run does;
Watch jumps and steps with its speed and pause carried across; a replay taken over at a frame (the
board's "Practice from here") saves, loads, rewinds and slows, and its games are never scores."""

import base64
import json
import os
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import web_lib
from web_replay_test import REPLAY_PATH, boss_run_replay

KEYS = os.path.join(web_lib.ROOT, "tests", "scripts", "boss_run.keys")
RUN_TIMEOUT_S = 240
# The title, the sortie, mid-stage, the boss, the tally.
STATE_FRAMES = [1, 420, 2500, 4700, 7700]
RUN_ON = 240  # frames a run from a state goes on for


class PageStatesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-states-")
        cls.site = os.path.join(cls.tmp.name, "site")
        os.mkdir(cls.site)
        web_lib.site(cls.site, extra={"run.keys": KEYS})

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def runner_state(self, frame, *extra):
        path = os.path.join(self.site, "sim%d%s.state" % (frame, "".join(extra)))
        subprocess.run([web_lib.SIM, "--keys", KEYS, "--seed", "1", "--frames", str(frame),
                        "--save-state", str(frame), path, *extra], check=True, cwd=web_lib.ROOT,
                       timeout=120, capture_output=True)
        with open(path, "rb") as f:
            return f.read()

    def page_state(self, driver, url, query):
        driver.get(url + "index.html?mode=scripted&keys=run.keys&seed=1&" + query)
        state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                   RUN_TIMEOUT_S, "the scripted run to end")
        self.assertEqual(state["state"], "ended", state["messages"])
        saved = driver.execute_script("return window.varnox.savedState;")
        self.assertIsNotNone(saved, state["messages"])
        return base64.b64decode(saved)

    def test_the_page_saves_the_runners_state_and_goes_on_from_it_as_the_straight_run(self):
        with web_lib.serve(self.site) as url, web_lib.chromium() as driver:
            boss = STATE_FRAMES[3]
            self.assertEqual(self.page_state(driver, url, "frames=%d&save-state=%d" % (boss, boss)),
                             self.runner_state(boss), "the page's state at the boss")
            for frame in STATE_FRAMES:
                with self.subTest(frame=frame):
                    self.runner_state(frame)
                    end = frame + RUN_ON
                    loaded = self.page_state(driver, url, "frames=%d&save-state=%d&load-state="
                                             "sim%d.state" % (end, end, frame))
                    self.assertEqual(loaded, self.runner_state(end), "the state %d frames on"
                                     % RUN_ON)

    def test_a_bad_state_request_is_refused_with_one_note(self):
        with open(os.path.join(self.site, "junk.state"), "wb") as f:
            f.write(b"not a state")
        cases = [("load-state=junk.state", "load-state"),
                 ("save-state=0", "bad frame to save a state at"),
                 ("frames=10&save-state=20", "ended before frame 20")]
        with web_lib.serve(self.site) as url, web_lib.chromium() as driver:
            for query, note in cases:
                with self.subTest(query=query):
                    driver.get(url + "index.html?mode=scripted&keys=run.keys&" + query)
                    state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                               RUN_TIMEOUT_S, "the run to end")
                    self.assertTrue(any(note in m for m in state["messages"]), state["messages"])
                    self.assertEqual(driver.execute_script("return window.varnox.exitStatus;"), 2)


class PageWatchAndPracticeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-practice-")
        cls.replay, cls.first_frame = boss_run_replay()
        os.mkdir(os.path.join(cls.tmp.name, "play"))
        web_lib.site(os.path.join(cls.tmp.name, "play"))
        path = os.path.join(cls.tmp.name, REPLAY_PATH)
        os.makedirs(os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as f:
            f.write(cls.replay)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def face(self, driver):
        return driver.execute_script(
            "var v = window.varnox; return {frame: v.frame, steps: v.steps, paused: v.paused, "
            "tookOver: v.tookOver, games: v.games, state: v.state, messages: v.messages};")

    def tap(self, driver, key, shift=False):
        chain = ActionChains(driver)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.key_down(key).pause(0.05).key_up(key)
        if shift:
            chain.key_up(Keys.SHIFT)
        chain.perform()

    def until(self, driver, predicate, what, timeout=60):
        deadline = time.monotonic() + timeout
        face = None
        while time.monotonic() < deadline:
            face = self.face(driver)
            if predicate(face):
                return face
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; the page: %r" % (what, face))

    def frames_a_step(self, driver):
        """Frames shown per step of the page's pacer over a second or so: the speed."""
        first = self.face(driver)
        later = self.until(driver, lambda f: f["steps"] >= first["steps"] + 60, "60 steps")
        return (later["frame"] - first["frame"]) / (later["steps"] - first["steps"])

    def still(self, driver, frame, what):
        time.sleep(0.5)
        face = self.face(driver)
        self.assertTrue(face["paused"], what)
        self.assertEqual(face["frame"], frame, what)

    def test_watch_jumps_and_steps_with_speed_and_pause_carried(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.get(url + "play/index.html?replay=/%s&game=1" % REPLAY_PATH)
            self.until(driver, lambda f: f["frame"] >= self.first_frame + 120, "the game shown")
            self.tap(driver, Keys.TAB)  # 2x
            before = self.face(driver)["frame"]
            self.tap(driver, Keys.ARROW_RIGHT)
            self.until(driver, lambda f: f["frame"] >= before + 600, "the jump on")
            self.assertAlmostEqual(self.frames_a_step(driver), 2, delta=0.4)

            self.tap(driver, "p")
            paused = self.until(driver, lambda f: f["paused"], "the pause")["frame"]
            self.tap(driver, Keys.ARROW_LEFT)
            back = self.until(driver, lambda f: f["paused"] and f["frame"] < paused,
                              "the jump back, paused")["frame"]
            self.assertLessEqual(abs(back - (paused - 600)), 2, (paused, back))
            self.still(driver, back, "a jump made paused lands paused")
            for step in (1, 2):
                self.tap(driver, ".")
                self.until(driver, lambda f: f["frame"] == back + step, "one frame on")
                self.still(driver, back + step, "paused again after one frame")
            self.tap(driver, "p")
            self.assertAlmostEqual(self.frames_a_step(driver), 2, delta=0.4)

    def test_practice_from_here_saves_loads_rewinds_and_slows(self):
        frame = self.first_frame + 900
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.get(url + "play/index.html?replay=/%s&frame=%d&practice=1" % (REPLAY_PATH, frame))
            self.until(driver, lambda f: f["tookOver"] and f["frame"] > frame + 30, "the take-over")
            self.tap(driver, Keys.F1, shift=True)  # save slot 1
            saved = self.face(driver)["frame"]
            self.until(driver, lambda f: f["frame"] > saved + 120, "two seconds on")
            self.tap(driver, Keys.F1)  # load it
            loaded = self.until(driver, lambda f: f["frame"] < saved + 60, "the load")["frame"]
            self.assertLessEqual(abs(loaded - saved), 10, (saved, loaded))

            self.until(driver, lambda f: f["frame"] > loaded + 240, "four seconds on")
            ActionChains(driver).key_down(Keys.BACKSPACE).perform()
            held = self.face(driver)["frame"]
            self.until(driver, lambda f: f["frame"] < held - 60, "the rewind")
            ActionChains(driver).key_up(Keys.BACKSPACE).perform()

            self.tap(driver, Keys.F4)  # 1/2
            self.assertAlmostEqual(self.frames_a_step(driver), 0.5, delta=0.15)
            self.tap(driver, Keys.F4)  # 1/4
            self.tap(driver, Keys.F4)  # full speed again
            self.assertAlmostEqual(self.frames_a_step(driver), 1, delta=0.2)


    def test_slow_motion_only_in_a_practice_session(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            for query, speed in (("", 1), ("?practice=1", 0.5)):
                with self.subTest(query=query):
                    driver.get(url + "play/index.html" + query)
                    self.until(driver, lambda f: f["frame"] > 60, "the title")
                    self.tap(driver, Keys.F4)
                    self.assertAlmostEqual(self.frames_a_step(driver), speed, delta=0.15)

    def test_a_game_flown_on_from_a_replay_is_kept_but_never_a_score(self):
        last = int(self.replay.split(" frames ")[2].split("-")[1].split()[0])
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.get(url + "play/index.html?replay=/%s&frame=%d&practice=1"
                       % (REPLAY_PATH, last - 400))
            self.until(driver, lambda f: f["tookOver"], "the take-over")
            deadline = time.monotonic() + 120
            while not self.face(driver)["games"] and time.monotonic() < deadline:
                self.tap(driver, "z")  # through the tally to the title
                time.sleep(0.3)
            face = self.face(driver)
            self.assertTrue(face["games"], face)
            game = face["games"][0]
            # A run ended as a score would end, yet played on from a replay: no score.
            self.assertIn(game["end"], ("cleared", "game-over"), game)
            self.assertFalse(game["counts"], game)
            self.assertGreater(game["score"], 0)
            stored = driver.execute_script(
                "return {scores: localStorage.getItem('varnox.scores'), "
                "replays: JSON.parse(localStorage.getItem('varnox.replays') || '[]')};")
            self.assertIn(stored["scores"], (None, "[]"), "a practice game is no best score")
            self.assertEqual(len(stored["replays"]), 1, "the practice session's replay is kept")
            replay = driver.execute_script("return localStorage.getItem(arguments[0]);",
                                           "varnox.replay." + stored["replays"][0])
            self.assertIn("# practice take-over", replay)


if __name__ == "__main__":
    unittest.main()
