"""The board's "Watch" link: a boss run accepted by a real varnox-board, which serves the web build
at /play/, plays in headless Chromium from its board page to the very final frame the headless
runner shows for the same replay."""

import base64
import os
import re
import subprocess
import sys
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "board"))
import board_lib  # noqa: E402
import web_lib  # noqa: E402

WIDTH, HEIGHT = 240, 320
RUN_TIMEOUT_S = 240


class BoardWatch(unittest.TestCase):
    def setUp(self):
        web_lib.require_prerequisites()
        self.folder, self.server = board_lib.sqlite_board(self, "--web", web_lib.WEB_DIR)
        self.replay = board_lib.boss_replay()
        self.frames = int(re.search(rb"^# frames (\d+)$", self.replay, re.M)[1])

    def runner_final_frame(self):
        path = os.path.join(self.folder, "run.replay")
        shot = os.path.join(self.folder, "final.png")
        with open(path, "wb") as f:
            f.write(self.replay)
        subprocess.run([web_lib.SIM, "--keys", path, "--shot", "%d:%s" % (self.frames, shot)],
                       check=True, cwd=web_lib.ROOT, stdout=subprocess.DEVNULL, timeout=120)
        return Image.open(shot).convert("RGB").tobytes()

    def test_watch_reaches_the_runners_final_frame(self):
        token = self.server.new_player("WATCHED")["token"]
        status, reply = self.server.upload(token, self.replay)
        run = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(run)["status"], "accepted")
        ship = board_lib.game_line(self.replay)["ship"]
        expected = self.runner_final_frame()
        with web_lib.chromium() as driver:
            driver.get(self.server.url + "/?ship=%d&period=all" % ship)
            watch = driver.find_element(By.LINK_TEXT, "Watch").get_attribute("href")
            self.assertEqual(watch, self.server.url +
                             "/play/?replay=/api/v1/runs/%d/replay&game=1" % run)
            driver.get(watch + "&keep=%d" % self.frames)
            web_lib.wait_until(driver, lambda s: s["state"] != "loading" or s["steps"] > 10, 60,
                               "the watched run to start")
            for _ in range(2):  # Tab: 2x, then 4x
                ActionChains(driver).send_keys(Keys.TAB).perform()
            state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                       RUN_TIMEOUT_S, "the watched run to end")
            self.assertEqual((state["state"], state["messages"]), ("ended", []))
            data = driver.execute_script("return window.varnox.shot(arguments[0]);", self.frames)
            self.assertIsNotNone(data, "the final frame was not kept")
            shown = Image.frombytes("RGBA", (WIDTH, HEIGHT), base64.b64decode(data))
            self.assertEqual(shown.convert("RGB").tobytes(), expected,
                             "the watched run's final frame differs from the runner's")


if __name__ == "__main__":
    unittest.main()
