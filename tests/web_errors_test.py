"""The page says plainly what is wrong: no WebAssembly, no Web Audio (and then plays silent), or a
game file that does not load (named)."""

import tempfile
import unittest

import web_lib

NO_WEB_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext;"
NO_WEBASSEMBLY = "delete window.WebAssembly;"
MESSAGE = "return document.getElementById('message').textContent;"


class PageMessagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()

    def open_page(self, driver, leave_out=()):
        tmp = tempfile.TemporaryDirectory(prefix="varnox-web-errors-")
        self.addCleanup(tmp.cleanup)
        server = web_lib.serve(web_lib.site(tmp.name, leave_out=leave_out))
        url = server.__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        driver.get(url + "index.html")

    def test_no_webassembly_is_said_not_a_blank_canvas(self):
        with web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NO_WEBASSEMBLY})
            self.open_page(driver)
            state = web_lib.wait_until(driver, lambda s: s["state"] != "loading", 30, "a verdict")
            self.assertEqual(state["state"], "failed")
            self.assertIn("WebAssembly", driver.execute_script(MESSAGE))

    def test_no_web_audio_is_said_and_the_game_plays_silent(self):
        with web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NO_WEB_AUDIO})
            self.open_page(driver)
            state = web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 30,
                                       60, "the game to run")
            self.assertEqual(state["state"], "running", state["messages"])
            self.assertIn("no Web Audio", driver.execute_script(MESSAGE))

    def test_a_game_file_that_fails_to_load_is_named(self):
        for name in ("varnox.data", "varnox.wasm", "varnox.js"):
            with self.subTest(file=name), web_lib.chromium() as driver:
                self.open_page(driver, leave_out=[name])
                state = web_lib.wait_until(driver, lambda s: s["state"] != "loading", 30, "a verdict")
                self.assertEqual(state["state"], "failed")
                self.assertIn("Could not load " + name, driver.execute_script(MESSAGE))


if __name__ == "__main__":
    unittest.main()
