"""The page around the game, served by a real varnox-board: at 1366x768 (and at 1920x1080) the
canvas stays whole, inside the viewport and at a whole scale of at least 2 with each box open, and
with all of them open at once; the page links the board's front page, which links /play/ back."""

import os
import sys
import unittest
import urllib.request

from selenium.webdriver.common.by import By

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "board"))
import board_lib  # noqa: E402
import web_lib  # noqa: E402

BOXES = ["records", "board", "settings"]
CANVAS_BOX = """var r = document.getElementById('screen').getBoundingClientRect();
return [r.left, r.top, r.right, r.bottom, window.innerWidth, window.innerHeight];"""


class LayoutTest(unittest.TestCase):
    def setUp(self):
        web_lib.require_prerequisites()
        _, self.server = board_lib.sqlite_board(self, "--web", web_lib.WEB_DIR)

    def open(self, driver, width, height):
        driver.set_window_rect(width=width, height=height)
        # The inner size asked for, whatever the browser's own frame takes.
        inner = driver.execute_script("return [window.innerWidth, window.innerHeight];")
        driver.set_window_rect(width=2 * width - inner[0], height=2 * height - inner[1])
        driver.get(self.server.url + "/play/")
        web_lib.wait_until(driver, lambda s: s["state"] == "running", 60, "the game to start")
        web_lib.wait_until(driver, lambda s: driver.find_element(By.ID, "board").is_displayed(),
                           10, "the board's box")

    def assert_whole(self, driver, what):
        left, top, right, bottom, width, height = driver.execute_script(CANVAS_BOX)
        self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                        "%s: the canvas at %r is not inside the %dx%d viewport"
                        % (what, (left, top, right, bottom), width, height))
        self.assertGreaterEqual(right - left, 480, "%s: the game is shrunk" % what)

    def toggle(self, driver, box):
        driver.find_element(By.CSS_SELECTOR, "#%s summary" % box).click()

    def test_the_game_stays_in_view_with_any_box_open(self):
        with web_lib.chromium() as driver:
            for width, height in [(1366, 768), (1920, 1080)]:
                self.open(driver, width, height)
                self.assert_whole(driver, "%dx%d, no box open" % (width, height))
                for box in BOXES:
                    self.toggle(driver, box)
                    self.assert_whole(driver, "%dx%d, %s open" % (width, height, box))
                    self.toggle(driver, box)
                for box in BOXES:
                    self.toggle(driver, box)
                self.assert_whole(driver, "%dx%d, every box open" % (width, height))
                shots = os.environ.get("VARNOX_TEST_SHOTS")
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    driver.save_screenshot(os.path.join(shots, "page_%dx%d.png" % (width, height)))

    def test_the_page_and_the_board_link_each_other(self):
        with web_lib.chromium() as driver:
            self.open(driver, 1366, 768)
            link = driver.find_element(By.ID, "board-link")
            self.assertTrue(link.is_displayed())
            self.assertEqual(link.get_attribute("href"), self.server.url + "/")
        front = urllib.request.urlopen(self.server.url + "/", timeout=10).read().decode()
        self.assertIn('<a href="/play/">Play</a>', front)


if __name__ == "__main__":
    unittest.main()
