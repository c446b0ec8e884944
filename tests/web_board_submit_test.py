"""Submitting from the page: served by a real varnox-board, the page finds the board on its own
site; with sending turned on under a name, a game played to its game over goes to the board,
is accepted with the page's score and its rank shows on the page; with sending off nothing goes;
a taken name gets one line; a session started on the ticket the page keeps is sealed. The test stands in for the display (its animation frames run the
game's steps), so five thousand frames of play take a moment."""

import json
import os
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "board"))
import board_lib  # noqa: E402
import web_lib  # noqa: E402

FAKE_DISPLAY = """
(function () {
  var queue = [], now = 0;
  window.requestAnimationFrame = function (cb) { queue.push(cb); return queue.length; };
  window.cancelAnimationFrame = function () {};
  window.fakeDisplay = {frames: function (count) {
    for (var i = 0; i < count; i++) {
      var due = queue;
      queue = [];
      now += 1000 / 60;
      due.forEach(function (cb) { cb(now); });
    }
    return window.varnox.steps;
  }};
})();
"""
PLAY_FRAMES = 7000  # firing upward from the start, the game is over before this
VERDICT_S = 120


class BoardSubmitTest(unittest.TestCase):
    def setUp(self):
        web_lib.require_prerequisites()
        _, self.server = board_lib.sqlite_board(self, "--web", web_lib.WEB_DIR)

    def frames(self, driver, count):
        return driver.execute_script("return fakeDisplay.frames(arguments[0]);", count)

    def play_to_game_over(self, driver):
        """Through the title and the ship select, then fire upward until the game is over."""
        for _ in range(2):
            ActionChains(driver).key_down("z").perform()
            self.frames(driver, 5)
            ActionChains(driver).key_up("z").perform()
            self.frames(driver, 60)
        ActionChains(driver).key_down("z").key_down("\ue013").perform()  # Z and Up held
        for _ in range(PLAY_FRAMES // 500):
            self.frames(driver, 500)
            if driver.execute_script("return window.varnox.games.length;"):
                break
        ActionChains(driver).key_up("z").key_up("\ue013").perform()
        games = driver.execute_script("return window.varnox.games;")
        self.assertEqual([g["end"] for g in games], ["game-over"])
        return games[0]

    def open_page(self, driver, name=None):
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_DISPLAY})
        driver.get(self.server.url + "/play/")
        web_lib.wait_until(driver, lambda s: s["state"] != "loading", 60, "the game to start")
        self.frames(driver, 60)
        panel = driver.find_element(By.ID, "board")
        deadline = time.monotonic() + 10
        while not panel.is_displayed() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertTrue(panel.is_displayed(), "the page did not find the board")
        if name:
            panel.find_element(By.TAG_NAME, "summary").click()
            field = driver.find_element(By.ID, "board-name")
            field.clear()
            field.send_keys(name)
            driver.find_element(By.ID, "board-on").click()
            driver.find_element(By.ID, "board-save").click()
            driver.find_element(By.ID, "screen").click()

    def lines(self, driver):
        return driver.execute_script("return window.varnox.boardLines;")

    def test_a_finished_game_is_accepted_and_ranked(self):
        with web_lib.chromium() as driver:
            self.open_page(driver, "PAGE ACE")
            game = self.play_to_game_over(driver)
            deadline = time.monotonic() + VERDICT_S
            while not self.lines(driver) and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(self.lines(driver), ["Board: #1 this week"])
            run = driver.execute_script("return window.varnox.board;")[0]["run"]
            status, reply = self.server.json("GET", "/api/v1/runs/%d" % run)
            self.assertEqual((status, reply["status"], reply["name"], reply["score"]),
                             (200, "accepted", "PAGE ACE", game["score"]))

    def test_a_session_on_the_kept_ticket_is_sealed(self):
        with web_lib.chromium() as driver:
            self.open_page(driver, "SEALER")  # this session began open; a ticket is kept for the next
            deadline = time.monotonic() + 30
            kept = None
            while not kept and time.monotonic() < deadline:
                kept = driver.execute_script("return window.VarnoxRecords.get('board.ticket');")
                time.sleep(0.2)
            self.assertTrue(kept, "the page kept no ticket")
            ticket = json.loads(kept)
            driver.get(self.server.url + "/play/")
            web_lib.wait_until(driver, lambda s: s["state"] != "loading", 60, "the game to start")
            self.frames(driver, 60)
            self.play_to_game_over(driver)
            deadline = time.monotonic() + VERDICT_S
            while not self.lines(driver) and time.monotonic() < deadline:
                time.sleep(0.2)
            run = driver.execute_script("return window.varnox.board;")[0]["run"]
            status, reply = self.server.json("GET", "/api/v1/runs/%d" % run)
            self.assertEqual((reply["status"], reply["name"], reply["sealed"], reply["ticket"]),
                             ("accepted", "SEALER", True, ticket["ticket"]))
            status, replay, _ = self.server.request("GET", "/api/v1/runs/%d/replay" % run)
            self.assertIn(b"# seed %d\n# ticket %d\n" % (ticket["seed"], ticket["ticket"]), replay)
            thief = self.server.new_player("THIEF")
            status, reply = self.server.upload(thief["token"], replay)
            self.assertEqual(status, 403, reply)

    def test_off_sends_nothing_and_a_taken_name_is_one_line(self):
        self.server.new_player("TAKEN")
        with web_lib.chromium() as driver:
            self.open_page(driver)  # sending stays off
            self.play_to_game_over(driver)
            time.sleep(1)
            self.assertEqual(self.lines(driver), [])
            self.assertEqual(self.server.board(1) + self.server.board(2), [])
        with web_lib.chromium() as driver:
            self.open_page(driver, "taken")
            self.play_to_game_over(driver)
            deadline = time.monotonic() + 20
            while not self.lines(driver) and time.monotonic() < deadline:
                time.sleep(0.2)
            lines = self.lines(driver)
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("the name taken is taken", lines[0])
            # Said at Save already; the game waits in the outbox until the name changes.
            note = driver.find_element(By.ID, "board-note")
            self.assertIn("taken is taken", note.text)
            waiting = "return JSON.parse(localStorage.getItem('varnox.board.outbox') || '[]').length;"
            self.assertEqual(driver.execute_script(waiting), 1)
            field = driver.find_element(By.ID, "board-name")
            field.clear()
            field.send_keys("FRESH")
            driver.find_element(By.ID, "board-save").click()
            deadline = time.monotonic() + VERDICT_S
            while driver.execute_script(waiting) and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(driver.execute_script(waiting), 0)
            self.assertIn("FRESH", note.text)
            while len(self.lines(driver)) < 2 and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(self.lines(driver)[1:], ["Board: #1 this week"])


if __name__ == "__main__":
    unittest.main()
