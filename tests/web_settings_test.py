"""The page remembers: volumes changed with F7-F10 and bindings saved in the settings box survive a
reload; a bad settings line is one note and the rest applies; a browser whose storage is turned
off gets one note and the game plays on; [window] rotate turns the picture (the runner's frame
turned, pixel for pixel) and the arrows with it."""

import base64
import hashlib
import os
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from PIL import Image

import web_lib

CANVAS = "return document.getElementById('screen').toDataURL();"
SETTLE_S = 0.5
CANVAS_RGBA = "var c = document.getElementById('screen');" \
    "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, s = '';" \
    "for (var i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null," \
    " d.subarray(i, i + 0x8000)); return [c.width, c.height, btoa(s)];"
TITLE_FRAME = 200  # the title stands still from here on
NO_STORAGE = """
Object.defineProperty(window, 'localStorage', {get: function () {
  throw new DOMException('The user denied storage', 'SecurityError');
}});
"""


class SettingsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-settings-")
        web_lib.site(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def tap(self, driver, key):
        ActionChains(driver).key_down(key).pause(0.1).key_up(key).perform()
        time.sleep(SETTLE_S)

    def load(self, driver, url):
        driver.get(url + "index.html")
        return web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > 60, 60,
                                  "the title")

    def volumes(self, driver):
        return driver.execute_script("return window.varnox.volumes;")

    def picture(self, driver):
        driver.find_element(By.ID, "screen").click()  # the keys go to the game, not the box
        return hashlib.sha256(driver.execute_script(CANVAS).encode()).hexdigest()

    def test_volumes_and_bindings_survive_a_reload(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            self.assertEqual(self.volumes(driver), {"music": 100, "effects": 100})
            for key in (Keys.F10, Keys.F9, Keys.F9, Keys.F7):  # up at the top stays at 100
                self.tap(driver, key)
            self.assertEqual(self.volumes(driver), {"music": 80, "effects": 90})
            box = driver.find_element(By.ID, "settings-text")
            self.assertIn("music = 80", box.get_attribute("value"))

            driver.find_element(By.CSS_SELECTOR, "#settings summary").click()
            self.assertIn("Saved", self.save(driver, "[sound]\nmusic = 80\neffects = 90\n[keys]\nfire = X\n"))

            state = self.load(driver, url)
            self.assertEqual(state["messages"], [])
            self.assertEqual(self.volumes(driver), {"music": 80, "effects": 90})
            self.assertIn("X or Space: fire", driver.find_element(By.ID, "keys").text)
            title = self.picture(driver)
            self.tap(driver, "z")  # no longer fire: the title stays
            self.assertEqual(self.picture(driver), title)
            self.tap(driver, "x")  # fire now: on to the ship select
            self.assertNotEqual(self.picture(driver), title)

    def test_a_bad_line_is_one_note_and_the_rest_applies(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            driver.execute_script("localStorage.setItem('varnox.settings', arguments[0]);",
                                  "[sound]\nmusic = loud\neffects = 30\n")
            state = self.load(driver, url)
            self.assertEqual(len(state["messages"]), 1, state["messages"])
            self.assertIn("line 2: music wants a volume", state["messages"][0])
            self.assertEqual(self.volumes(driver), {"music": 100, "effects": 30})

    def save(self, driver, text):
        """Puts text in the box and presses Save; returns the note the check leaves."""
        box = driver.find_element(By.ID, "settings-text")
        box.clear()
        box.send_keys(text)
        driver.execute_script("document.getElementById('settings-note').textContent = '';")
        driver.find_element(By.ID, "settings-save").click()
        deadline = time.monotonic() + 10
        note = driver.find_element(By.ID, "settings-note")
        while not note.text and time.monotonic() < deadline:
            time.sleep(0.05)
        return note.text

    def test_save_refuses_a_bad_text_with_its_problems(self):
        stored = "return localStorage.getItem('varnox.settings');"
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            driver.find_element(By.CSS_SELECTOR, "#settings summary").click()
            for text, problem in [("[sound]\nmusic = loud\n", "line 2: music wants a volume"),
                                  ("[keys]\nfire = Nosuchkey\n", "unknown key 'Nosuchkey'")]:
                note = self.save(driver, text)
                self.assertIn("Not saved", note)
                self.assertIn(problem, note)
                self.assertIsNone(driver.execute_script(stored))
            self.assertIn("Saved", self.save(driver, "[sound]\nmusic = 40\n"))
            self.assertEqual(driver.execute_script(stored), "[sound]\nmusic = 40\n")

    def test_rotate_turns_the_picture_and_the_arrows(self):
        shot = os.path.join(self.tmp.name, "title.png")
        subprocess.run([web_lib.SIM, "--frames", str(TITLE_FRAME), "--shot",
                        "%d:%s" % (TITLE_FRAME, shot)], check=True, cwd=web_lib.ROOT, timeout=60)
        turned = Image.open(shot).convert("RGB").rotate(-90, expand=True)  # a quarter turn clockwise
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            self.load(driver, url)
            driver.execute_script("localStorage.setItem('varnox.settings', arguments[0]);",
                                  "[window]\nrotate = 90\n[display]\ntitle_hint = false\n")
            driver.get(url + "index.html")
            web_lib.wait_until(driver, lambda s: s["state"] == "failed" or s["steps"] > TITLE_FRAME,
                               60, "the title")
            width, height, pixels = driver.execute_script(CANVAS_RGBA)
            self.assertEqual((width, height), (320, 240))
            shown = Image.frombytes("RGBA", (width, height), base64.b64decode(pixels)).convert("RGB")
            self.assertEqual(shown.tobytes(), turned.tobytes(), "not the runner's title turned")
            # Turned clockwise, the screen's up is the game's left (the title has no use for it)
            # and the screen's left the game's down (the menu's cursor moves).
            title = self.picture(driver)
            self.tap(driver, Keys.ARROW_UP)
            self.assertEqual(self.picture(driver), title, "up on the screen read as the game's up")
            self.tap(driver, Keys.ARROW_LEFT)
            self.assertNotEqual(self.picture(driver), title, "left on the screen did not move down")

    def test_storage_turned_off_is_one_note_and_the_game_plays_on(self):
        with web_lib.serve(self.tmp.name) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NO_STORAGE})
            state = self.load(driver, url)
            self.assertEqual(state["state"], "running")
            self.tap(driver, Keys.F9)
            self.assertEqual(self.volumes(driver)["music"], 90)
            title = self.picture(driver)
            self.tap(driver, "z")
            self.assertNotEqual(self.picture(driver), title)
            messages = web_lib.page_state(driver)["messages"]
            self.assertEqual(len(messages), 1, messages)
            self.assertIn("storage is full or turned off", messages[0])


if __name__ == "__main__":
    unittest.main()
