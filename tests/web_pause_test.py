"""Pause on the page: P, the pad's Start, Escape, the page losing focus and a hidden tab each stop
the game (the picture and the step counter stand still, the sound is suspended) until P resumes it; after the title's exit item the
page offers "Play again", which starts a new game without a reload."""

import hashlib
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import web_lib

CANVAS = "return document.getElementById('screen').toDataURL();"
PAD_START = 9
SETTLE_S = 0.5
STILL_S = 1.0


class PauseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-pause-")
        web_lib.site(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def tap(self, driver, key):
        ActionChains(driver).key_down(key).pause(0.1).key_up(key).perform()
        time.sleep(SETTLE_S)

    def picture(self, driver):
        return hashlib.sha256(driver.execute_script(CANVAS).encode()).hexdigest()

    def assert_stands_still(self, driver, how):
        paused = driver.execute_script("return window.varnox.paused;")
        self.assertTrue(paused, "%s did not pause" % how)
        picture, steps = self.picture(driver), web_lib.page_state(driver)["steps"]
        time.sleep(STILL_S)
        self.assertEqual(self.picture(driver), picture, "the picture moved after " + how)
        self.assertEqual(web_lib.page_state(driver)["steps"], steps, "steps ran after " + how)
        self.assertEqual(driver.execute_script("return window.varnox.audio.state;"), "suspended")

    def assert_runs(self, driver, how):
        steps = web_lib.page_state(driver)["steps"]
        time.sleep(STILL_S)
        self.assertFalse(driver.execute_script("return window.varnox.paused;"), how)
        self.assertGreater(web_lib.page_state(driver)["steps"], steps + 30, how)
        self.assertEqual(driver.execute_script("return window.varnox.audio.state;"), "running")

    def start(self, driver, url):
        driver.get(url + "index.html")
        web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 60, 60,
                           "the title")
        self.tap(driver, "z")  # a key lets the page's sound start, as browsers ask
        self.assertEqual(web_lib.page_state(driver)["state"], "running")

    def test_p_escape_and_losing_focus_pause_until_p(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": web_lib.FAKE_PAD})
            self.start(driver, url)
            self.assert_runs(driver, "before any pause")

            def press_start():
                driver.execute_script("fakePad.hold(%d, true);" % PAD_START)
                time.sleep(0.3)
                driver.execute_script("fakePad.hold(%d, false);" % PAD_START)

            for how, pause in [("P", lambda: self.tap(driver, "p")),
                               ("the pad's Start", press_start),
                               ("Escape", lambda: self.tap(driver, Keys.ESCAPE)),
                               ("losing focus", lambda: driver.execute_script(
                                   "window.dispatchEvent(new Event('blur'));")),
                               ("hiding the tab", lambda: driver.execute_script(
                                   "Object.defineProperty(document, 'hidden', {value: true, "
                                   "configurable: true}); document.dispatchEvent("
                                   "new Event('visibilitychange')); delete document.hidden;"))]:
                with self.subTest(how):
                    pause()
                    time.sleep(SETTLE_S)
                    self.assert_stands_still(driver, how)
                    self.tap(driver, "p")
                    self.assert_runs(driver, "P after " + how)
            self.assertEqual(web_lib.page_state(driver)["state"], "running")

    def test_play_again_after_the_exit_item_starts_a_new_game(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.get(url + "index.html")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 60, 60,
                               "the title")
            again = driver.find_element(By.ID, "again")
            self.assertFalse(again.is_displayed())
            for key in (Keys.DOWN, Keys.DOWN, "z"):  # the title's third item ends the game
                self.tap(driver, key)
            state = web_lib.wait_until(driver, lambda s: s["state"] != "running", 10,
                                       "the game to end")
            self.assertEqual(state["state"], "ended", state["messages"])
            self.assertTrue(again.is_displayed())
            self.assertEqual(again.text, "Play again")
            ended = self.picture(driver)
            again.click()
            web_lib.wait_until(driver, lambda s: s["state"] == "running" and s["steps"] > 60, 60,
                               "the new game's title")
            self.assertEqual(driver.execute_script("return window.varnox.runs;"), 2)
            self.assertFalse(again.is_displayed())
            self.assertNotEqual(self.picture(driver), ended)
            self.tap(driver, "z")  # the new game takes keys: on to the ship select, then the sortie
            title = self.picture(driver)
            self.tap(driver, "z")
            self.assertNotEqual(self.picture(driver), title)


if __name__ == "__main__":
    unittest.main()
