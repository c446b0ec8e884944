"""Real play in the page: real key events take the game from the title through the ship select into
play, with a screenshot of each for a person to look at, and 60 steps a second meanwhile."""

import base64
import os
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import web_lib

PACING_SECONDS = 10
STEPS_PER_SECOND = 60
PACING_TOLERANCE = 6
CANVAS_PIXELS = "var c = document.getElementById('screen');" \
    "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, s = '';" \
    "for (var i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null," \
    " d.subarray(i, i + 0x8000)); return btoa(s);"
# Counts the sounds the page starts.
COUNT_SOUNDS = "window.soundsStarted = 0; var start = AudioBufferSourceNode.prototype.start;" \
    " AudioBufferSourceNode.prototype.start = function () { window.soundsStarted++;" \
    " return start.apply(this, arguments); };"
# Records, after the page's own handlers, whether each game key's default action was stopped.
WATCH_DEFAULTS = "window.keyDefaults = []; window.addEventListener('keydown', function (e) {" \
    " window.keyDefaults.push([e.code, e.defaultPrevented]); });"


class RealPlayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-play-")
        cls.shots = os.environ.get("VARNOX_WEB_SHOTS") or tempfile.mkdtemp(prefix="varnox-web-shots-")
        os.makedirs(cls.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def tap(self, driver, key, hold=0.15):
        ActionChains(driver).key_down(key).pause(hold).key_up(key).perform()

    def canvas(self, driver):
        return base64.b64decode(driver.execute_script(CANVAS_PIXELS))

    def screenshot(self, driver, name):
        path = os.path.join(self.shots, name + ".png")
        driver.save_screenshot(path)
        print("screenshot:", path, file=sys.stderr)

    def steps_after(self, driver, seconds):
        start = web_lib.page_state(driver)
        time.sleep(seconds)
        return start, web_lib.page_state(driver)

    def test_title_ship_select_play_at_sixty_steps_a_second(self):
        site = web_lib.site(self.tmp.name)
        with web_lib.serve(site) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_SOUNDS})
            driver.get(url + "index.html")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 60, 60,
                               "the title")
            state = web_lib.page_state(driver)
            self.assertEqual(state["state"], "running", state["messages"])
            print("loaded %.0f ms, first step %.0f ms after navigation"
                  % (state["loadedAt"], state["firstStepAt"]), file=sys.stderr)
            driver.execute_script(WATCH_DEFAULTS)
            title = self.canvas(driver)
            self.screenshot(driver, "1-title")

            self.tap(driver, "z")  # GAME START
            time.sleep(1.5)
            ship_select = self.canvas(driver)
            self.assertNotEqual(ship_select, title, "Z on the title changed nothing")
            self.screenshot(driver, "2-ship-select")

            self.tap(driver, Keys.ARROW_RIGHT)
            self.tap(driver, "z")  # take this ship; the sortie follows, then play
            time.sleep(4)
            self.tap(driver, Keys.ARROW_LEFT, hold=0.5)
            ActionChains(driver).key_down(Keys.SPACE).perform()  # fire held through the measurement
            start, end = self.steps_after(driver, PACING_SECONDS)
            ActionChains(driver).key_up(Keys.SPACE).perform()
            play = self.canvas(driver)
            self.screenshot(driver, "3-play")
            self.assertNotEqual(play, ship_select)
            self.assertEqual(end["state"], "running", end["messages"])

            elapsed = (end["now"] - start["now"]) / 1000
            steps = end["steps"] - start["steps"]
            print("pacing: %d steps in %.3f s" % (steps, elapsed), file=sys.stderr)
            self.assertLessEqual(abs(steps - STEPS_PER_SECOND * elapsed), PACING_TOLERANCE,
                                 "%d steps in %.3f s" % (steps, elapsed))

            # Shots hit fliers and they burst: sound, once a key has let the page make some.
            self.assertGreater(driver.execute_script("return window.soundsStarted;"), 0)

            defaults = driver.execute_script("return window.keyDefaults;")
            self.assertTrue(defaults)
            for code, prevented in defaults:
                self.assertTrue(prevented, "%s would scroll the page" % code)
            self.assertEqual(driver.execute_script("return window.scrollY;"), 0)


if __name__ == "__main__":
    unittest.main()
