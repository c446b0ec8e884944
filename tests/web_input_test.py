"""The page's input: a gamepad's A button confirms as Z does, a key tap shorter than a frame still
counts, and F11 toggles fullscreen without reaching the game."""

import hashlib
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import web_lib

CANVAS = "return document.getElementById('screen').toDataURL();"
SETTLE_S = 1.0


class InputTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()

    def test_pad_confirms_short_taps_count_and_f11_is_fullscreen(self):
        with tempfile.TemporaryDirectory(prefix="varnox-web-input-") as tmp, \
                web_lib.serve(web_lib.site(tmp)) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": web_lib.FAKE_PAD})
            driver.get(url + "index.html")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 30, 60,
                               "the title")
            def picture():  # a digest, so that a failure does not print the whole picture
                return hashlib.sha256(driver.execute_script(CANVAS).encode()).hexdigest()

            title = picture()

            driver.execute_script("fakePad.hold(0, true);")  # A, as Z
            time.sleep(0.2)
            driver.execute_script("fakePad.hold(0, false);")
            time.sleep(SETTLE_S)
            ship_select = picture()
            self.assertNotEqual(ship_select, title, "the pad's A did not confirm on the title")

            # Down and up in one go, between two frames: the latch keeps it for the next frame.
            ActionChains(driver).key_down("z").key_up("z").perform()
            time.sleep(SETTLE_S)
            self.assertNotEqual(picture(), ship_select,
                                "a tap shorter than a frame was lost")

            ActionChains(driver).key_down(Keys.F11).key_up(Keys.F11).perform()
            time.sleep(0.5)
            self.assertEqual(driver.execute_script(
                "return document.fullscreenElement && document.fullscreenElement.id;"), "stage")
            ActionChains(driver).key_down(Keys.F11).key_up(Keys.F11).perform()
            time.sleep(0.5)
            self.assertIsNone(driver.execute_script("return document.fullscreenElement;"))
            self.assertEqual(web_lib.page_state(driver)["state"], "running")


if __name__ == "__main__":
    unittest.main()
