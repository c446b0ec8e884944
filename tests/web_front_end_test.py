"""The shell's front end on the page, from the same code as the desktop's: M or the pad's Back on
the title opens the front menu and each entry its page, Escape leads back, and no game frame runs
meanwhile; a TYPE-B game over shows the panel with the page's own rank, Retry flies TYPE-B again in
a new run, and "Watch this game" and Replays -> Watch play the game back; served by a real board
on 127.0.0.1, High scores shows its top 10 with its accepted run, to watch; with language = en the
boss run's tally reads in English where the runner's Japanese stood, the rest of the picture the
runner's."""

import base64
import io
import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "board"), os.path.join(HERE, "scripts")]
import board_lib  # noqa: E402
from boss_replay import boss_replay  # noqa: E402
import web_lib  # noqa: E402

ENTRIES = ["OPTIONS", "CONTROLS", "HIGH SCORES", "REPLAYS", "MANUAL"]  # below Play
PAD_BACK = 8  # the standard mapping's Back (SDL's button 4)
GAME_OVER_S = 200  # a TYPE-B ship left alone is shot down five times well within this
TALLY_FRAME = 8100  # the boss run's tally, all three lines filled in
WIDTH = 240
CANVAS_PNG = "return document.getElementById('screen').toDataURL('image/png').split(',')[1];"
SHOTS = os.environ.get("VARNOX_TEST_SHOTS")


class FrontEndTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-front-end-")
        web_lib.site(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def tap(self, driver, key, settle=0.3):
        ActionChains(driver).key_down(key).pause(0.1).key_up(key).perform()
        time.sleep(settle)

    def screen(self, driver):
        return driver.execute_script("return window.varnox.frontScreen();")

    def wait_for_screen(self, driver, name, timeout):
        deadline = time.monotonic() + timeout
        while self.screen(driver) != name and time.monotonic() < deadline:
            time.sleep(0.5)
        self.assertEqual(self.screen(driver), name)

    def picture(self, driver):
        png = base64.b64decode(driver.execute_script(CANVAS_PNG))
        return Image.open(io.BytesIO(png)).convert("RGB")

    def keep(self, driver, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.picture(driver).save(os.path.join(SHOTS, "web_" + name + ".png"))

    def load(self, driver, url, query=""):
        driver.get(url + "index.html" + query)
        web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 120, 60,
                           "the title")

    def games(self, driver):
        return driver.execute_script("return window.varnox.games;")

    def keys_line(self, driver):
        return driver.execute_script("return document.getElementById('keys').textContent;")

    def wait_watching(self, driver, what):
        """Until a replay's run plays on the page (its keys line says so)."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            state = web_lib.page_state(driver)
            if self.keys_line(driver).startswith("Watching") and state["state"] == "running" \
                    and state["steps"] > 10:
                return
            time.sleep(0.2)
        self.fail("%s does not play: %r, %r" % (what, self.keys_line(driver), state))

    def test_front_menu_each_entry_and_back(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": web_lib.FAKE_PAD})
            self.load(driver, url)
            self.assertEqual(self.screen(driver), "")
            self.tap(driver, "m")
            self.assertEqual(self.screen(driver), "MENU")
            self.keep(driver, "menu")
            steps = web_lib.page_state(driver)["steps"]
            for at, heading in enumerate(ENTRIES, 1):
                for _ in range(at):
                    self.tap(driver, Keys.DOWN, 0.1)
                self.tap(driver, Keys.ENTER)
                self.assertEqual(self.screen(driver), heading, "menu entry %d" % at)
                self.keep(driver, heading.lower().replace(" ", "_"))
                self.tap(driver, Keys.ESCAPE)
                self.assertEqual(self.screen(driver), "MENU", "Escape from " + heading)
                for _ in range(at):
                    self.tap(driver, Keys.UP, 0.1)
            self.assertEqual(web_lib.page_state(driver)["steps"], steps,
                             "game frames ran under the menu")
            self.tap(driver, Keys.ENTER)  # Play: back to the game's title, running
            self.assertEqual(self.screen(driver), "")
            time.sleep(1)
            self.assertGreater(web_lib.page_state(driver)["steps"], steps + 30)
            driver.execute_script("fakePad.hold(%d, true);" % PAD_BACK)
            time.sleep(0.3)
            driver.execute_script("fakePad.hold(%d, false);" % PAD_BACK)
            time.sleep(0.3)
            self.assertEqual(self.screen(driver), "MENU", "the pad's Back opened no menu")

    def test_game_over_panel_retry_watch_and_replays(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            for key in ["z", Keys.RIGHT, "z"]:  # the title's start, then TYPE-B
                self.tap(driver, key, 1.0)
            self.wait_for_screen(driver, "GAME OVER", GAME_OVER_S)
            time.sleep(1)
            self.keep(driver, "panel")
            [first] = self.games(driver)
            self.assertEqual((first["ship"], first["end"]), (2, "game-over"))
            self.tap(driver, Keys.ENTER)  # Retry (TYPE-B): a new run, driven to a TYPE-B game
            self.wait_for_screen(driver, "GAME OVER", GAME_OVER_S)
            self.assertEqual(driver.execute_script("return window.varnox.runs;"), 2)
            second = self.games(driver)[1]
            self.assertEqual((second["ship"], second["end"]), (2, "game-over"))
            self.assertNotEqual(second["run"], first["run"])
            stored = driver.execute_script("return localStorage.getItem('varnox.replay.' + "
                                           "arguments[0]);", second["run"])
            self.assertRegex(stored, r"\n# game 1 ship 2 score \d+ frames \d+-\d+ end game-over")
            for _ in range(3):
                self.tap(driver, Keys.DOWN, 0.1)
            self.tap(driver, Keys.ENTER)  # Watch this game
            self.wait_watching(driver, "the game watched")

            self.load(driver, url)  # Replays -> the newest -> Watch
            for key in ["m", Keys.DOWN, Keys.DOWN, Keys.DOWN, Keys.DOWN, Keys.ENTER]:
                self.tap(driver, key, 0.15)
            self.assertEqual(self.screen(driver), "REPLAYS")
            self.keep(driver, "replays")
            self.tap(driver, Keys.ENTER)
            self.assertTrue(self.screen(driver).startswith("REPLAY "), self.screen(driver))
            self.tap(driver, Keys.ENTER)
            self.wait_watching(driver, "the replay watched")
            self.assertEqual(web_lib.page_state(driver)["messages"], [])

    def test_practice_the_boss_type_b_starts_at_its_arrival_and_is_no_score(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            for key in ["m"] + [Keys.DOWN] * (len(ENTRIES) + 1) + [Keys.ENTER]:  # below Manual
                self.tap(driver, key, 0.15)
            self.assertEqual(self.screen(driver), "PRACTICE")
            for key in [Keys.DOWN] * 3 + [Keys.ENTER]:  # "Practice the boss, TYPE-B"
                self.tap(driver, key, 0.15)
            deadline = time.monotonic() + 30  # the choice ends this run; the page starts the next
            while driver.execute_script("return window.varnox.runs;") < 2 \
                    and time.monotonic() < deadline:
                time.sleep(0.2)
            web_lib.wait_until(driver, lambda s: s["steps"] > 600, 60, "the boss practice's run")
            self.keep(driver, "boss_practice")
            self.wait_for_screen(driver, "GAME OVER", GAME_OVER_S)
            [game] = self.games(driver)
            self.assertEqual((game["ship"], game["end"], game["counts"]), (2, "game-over", False))
            stored = driver.execute_script(
                "return [localStorage.getItem('varnox.scores'), "
                "localStorage.getItem('varnox.replay.' + arguments[0])];", game["run"])
            self.assertIn(stored[0], (None, "[]"), "a boss practice is no best score")
            # Brought to the boss's arrival (the mark is set only then), with five TYPE-B ships.
            self.assertIn("\n# practice boss", stored[1])
            self.assertRegex(stored[1], r"\n# game 1 ship 2 score \d+ frames \d+-\d+ end game-over")

    def test_high_scores_show_the_boards_top_10(self):
        _, server = board_lib.sqlite_board(self, "--web", web_lib.WEB_DIR)
        token = server.new_player("ACE")["token"]
        status, reply = server.upload(token, board_lib.distinct_replays(1)[0])
        self.assertEqual(status, 202, reply)
        run = server.wait_verdict(reply["runs"][0]["id"])
        self.assertEqual(run["status"], "accepted", run)
        with web_lib.chromium() as driver:
            driver.get(server.url + "/play/")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 120, 60,
                               "the title")
            for key in ["m", Keys.DOWN, Keys.DOWN, Keys.DOWN, Keys.ENTER]:
                self.tap(driver, key, 0.15)
            line = "1. %d  ACE" % run["score"]
            deadline = time.monotonic() + 20
            text = ""
            while line not in text and time.monotonic() < deadline:
                text = driver.execute_script("return window.varnox.frontText();")
                time.sleep(0.3)
            self.assertTrue(text.startswith("HIGH SCORES\n"), text)
            # Each of the four sections answered: the run's ship this week and of all time hold
            # it, the other ship's are empty.
            self.assertEqual(text.count(line), 2, text)
            self.assertEqual(text.count("no runs yet"), 2, text)
            self.assertNotIn("asking the board", text)
            self.keep(driver, "high_scores_board")
            self.tap(driver, Keys.ENTER)  # the first line that can be chosen: the board's run
            self.wait_watching(driver, "the board's run watched")
            self.assertEqual(web_lib.page_state(driver)["messages"], [])

    def test_language_en_shows_the_tally_in_english(self):
        replay = os.path.join(self.tmp.name, "tally.replay")
        with open(replay, "w", encoding="utf-8") as f:
            f.write(boss_replay(TALLY_FRAME))
        shot = os.path.join(self.tmp.name, "tally_sim.png")
        subprocess.run([web_lib.SIM, "--keys", replay, "--shot", "%d:%s" % (TALLY_FRAME, shot)],
                       check=True, cwd=web_lib.ROOT, timeout=120, stdout=subprocess.DEVNULL)
        runner = Image.open(shot).convert("RGB")
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.get(url + "index.html")
            driver.execute_script("localStorage.setItem('varnox.settings', arguments[0]);",
                                  "[display]\nlanguage = en\n")
            driver.get(url + "index.html?replay=tally.replay&game=1")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 10, 60,
                               "the replay to play")
            for _ in range(2):  # 4x
                self.tap(driver, Keys.TAB, 0.2)
            state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"), 240,
                                       "the replay's end")
            self.assertEqual(state["state"], "ended", state["messages"])
            shown = self.picture(driver)
            self.keep(driver, "tally_en")

        def band(picture, top, height):
            return picture.crop((0, top, WIDTH, top + height))

        def differing(a, b):
            return sum(1 for p in ImageChops.difference(a, b).getdata() if max(p) > 32)

        # The tally's three lines (y 32 to 116) are drawn anew; below them down to the banner the
        # picture is the runner's.
        self.assertGreater(differing(band(shown, 32, 84), band(runner, 32, 84)), 300,
                           "the tally's lines are the game's own")
        self.assertLess(differing(band(shown, 128, 170), band(runner, 128, 170)), 50,
                        "the picture beyond the tally's lines changed")
        white = sum(1 for p in band(shown, 32, 84).getdata() if min(p) > 230)
        self.assertGreater(white, 150, "no white text where the tally's lines stand")


if __name__ == "__main__":
    unittest.main()
