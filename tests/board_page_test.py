"""The board's page in headless Chromium: an accepted run shows with its rank, name, score, date
and links, the front page opens on the ship that has runs, "Download" gives the file as uploaded
and "Watch" points at the web build with the run's replay and game, as a run page's "Practice
from here" does with a frame; a run page shows a hostile reason as text, never as markup."""

import os
import sys
import unittest
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "board"))
sys.path.insert(0, HERE)
import board_lib  # noqa: E402
import web_lib  # noqa: E402

HOSTILE_VERSION = b"<script>document.title='owned'</script>"


class BoardPage(unittest.TestCase):
    def setUp(self):
        _, self.server = board_lib.sqlite_board(self)
        self.replay = board_lib.boss_replay()
        self.ship = board_lib.game_line(self.replay)["ship"]
        token = self.server.new_player("Ace_1.x")["token"]
        status, reply = self.server.upload(token, self.replay)
        self.run_id = reply["runs"][0]["id"]
        self.verdict = self.server.wait_verdict(self.run_id)
        self.assertEqual(self.verdict["status"], "accepted")
        hostile = self.replay.replace(b"# version 1.0.0", b"# version " + HOSTILE_VERSION)
        status, reply = self.server.upload(token, hostile)
        self.hostile_id = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(self.hostile_id)["status"], "rejected")

    def test_board_and_run_pages(self):
        with web_lib.chromium() as driver:
            driver.get(self.server.url + "/?ship=%d&period=week" % self.ship)
            self.assertIn("not that a person played it", driver.page_source)
            rows = driver.find_elements(By.CSS_SELECTOR, "table tr")
            cells = [c.text for c in rows[1].find_elements(By.TAG_NAME, "td")]
            self.assertEqual(cells[:3], ["1", "Ace_1.x", str(self.verdict["score"])])
            self.assertEqual(cells[3], self.verdict["submitted"][:10])
            links = {a.text: a.get_attribute("href")
                     for a in rows[1].find_elements(By.TAG_NAME, "a")}
            replay_path = "/api/v1/runs/%d/replay" % self.run_id
            self.assertEqual(links["Watch"],
                             self.server.url + "/play/?replay=%s&game=1" % replay_path)
            with urllib.request.urlopen(links["Download"]) as reply:
                self.assertEqual(reply.read(), self.replay)
            tabs = [a.text for a in driver.find_elements(By.CSS_SELECTOR, "nav a")]
            self.assertEqual(tabs, ["TYPE-A \u00b7 this week", "TYPE-A \u00b7 all time",
                                    "TYPE-B \u00b7 this week", "TYPE-B \u00b7 all time"])
            # The front page opens on the ship that has runs (the boss run's TYPE-B).
            driver.get(self.server.url + "/")
            self.assertEqual(driver.find_element(By.CSS_SELECTOR, "nav a.on").text,
                             ("TYPE-A" if self.ship == 1 else "TYPE-B") + " \u00b7 this week")
            self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "table tr")), 2)
            # The other ship's board has no entry.
            driver.get(self.server.url + "/?ship=%d&period=all" % (3 - self.ship))
            self.assertEqual(driver.find_elements(By.TAG_NAME, "table"), [])

            # The run page's "Practice from here" asks the web build to take the replay over.
            driver.get(self.server.url + "/runs/%d" % self.run_id)
            driver.find_element(By.NAME, "frame").send_keys("4700")
            driver.find_element(By.XPATH, "//button[text()='Practice from here']").click()
            WebDriverWait(driver, 10).until(lambda d: "/play/" in d.current_url)
            self.assertEqual(driver.current_url, self.server.url + "/play/?replay=%s&game=1"
                             "&practice=1&frame=4700" % replay_path.replace("/", "%2F"))

            driver.get(self.server.url + "/runs/%d" % self.hostile_id)
            self.assertIn(HOSTILE_VERSION.decode(), driver.find_element(By.TAG_NAME, "body").text)
            self.assertEqual(driver.find_elements(By.TAG_NAME, "script"), [])
            self.assertNotEqual(driver.title, "owned")


    def test_web_build_is_served_at_play(self):
        folder = os.path.join(self.server.folder, "web")
        os.mkdir(folder)
        for name in web_lib.PAGE_FILES:
            with open(os.path.join(folder, name), "w") as f:
                f.write("contents of " + name)
        with_web = board_lib.Board("sqlite:" + os.path.join(self.server.folder, "web.db"),
                                   self.server.folder, "--web", folder)
        self.addCleanup(with_web.stop)
        types = {"index.html": "text/html", "varnox.wasm": "application/wasm",
                 "varnox.js": "text/javascript", "varnox.data": "application/octet-stream"}
        for name in web_lib.PAGE_FILES:
            status, body, headers = with_web.request("GET", "/play/" + name)
            self.assertEqual((status, body), (200, b"contents of " + name.encode()))
            if name in types:
                self.assertTrue(headers["Content-Type"].startswith(types[name]), headers)
        self.assertEqual(with_web.request("GET", "/play/")[1], b"contents of index.html")
        self.assertEqual(with_web.request("GET", "/play/../board.db")[0], 404)
        self.assertEqual(self.server.request("GET", "/play/index.html")[0], 404)


if __name__ == "__main__":
    unittest.main()
