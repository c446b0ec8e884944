"""The browser's best scores and replays: a finished game (a short scripted game that ends in a game
over, recorded as a player's would be) lands in the best scores, which survive a reload; its
replay downloads as the desktop game's file, which the runner's --verify holds to its game line;
"Watch" and "Open replay" play a replay on the page, ending the game under way first."""

import glob
import os
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

import web_lib

DIES = "2 z\n4 z\n200-20000 z+up\n"  # ship 1, firing up into the enemies until the game is over
FRAMES = 6000
RUN_TIMEOUT_S = 240


class RecordsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        if not os.access(web_lib.SIM, os.X_OK):
            raise AssertionError("no runner at %s (build the default preset)" % web_lib.SIM)

    def test_a_finished_game_is_kept_downloads_and_plays_back(self):
        with tempfile.TemporaryDirectory(prefix="varnox-web-records-") as tmp:
            site = os.path.join(tmp, "site")
            downloads = os.path.join(tmp, "downloads")
            os.mkdir(site)
            os.mkdir(downloads)
            web_lib.site(site)
            with open(os.path.join(site, "dies.keys"), "w", encoding="utf-8") as f:
                f.write(DIES)
            with web_lib.serve(site) as url, web_lib.chromium() as driver:
                driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                       {"behavior": "allow", "downloadPath": downloads})
                driver.get(url + "index.html?mode=scripted&keys=dies.keys&frames=%d&record=1"
                           % FRAMES)
                state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                           RUN_TIMEOUT_S, "the scripted game to end")
                self.assertEqual(state["state"], "ended", state["messages"])
                games = driver.execute_script("return window.varnox.games;")
                self.assertEqual(len(games), 1, games)
                self.assertEqual(games[0]["end"], "game-over")
                score = games[0]["score"]
                self.assertGreater(score, 0)

                # Kept across a reload, with the pause screen's best score from it.
                driver.get(url + "index.html")
                web_lib.wait_until(driver, lambda s: s["steps"] > 30, 60, "the title")
                driver.find_element(By.CSS_SELECTOR, "#records summary").click()
                rows = driver.find_elements(By.CSS_SELECTOR, "#best-scores li")
                self.assertEqual(len(rows), 1)
                self.assertTrue(rows[0].text.startswith("%d · TYPE-A · " % score), rows[0].text)

                rows[0].find_element(By.XPATH, ".//button[text()='Download replay']").click()
                deadline = time.monotonic() + 10
                while time.monotonic() < deadline and not glob.glob(downloads + "/*.replay"):
                    time.sleep(0.1)
                files = glob.glob(downloads + "/*.replay")
                self.assertEqual(len(files), 1, os.listdir(downloads))
                verdict = subprocess.run([web_lib.SIM, "--verify", files[0]], cwd=web_lib.ROOT,
                                         capture_output=True, text=True, timeout=120)
                self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
                self.assertIn("game 1 ship 1 score %d: ok" % score, verdict.stdout)

                # Watch, from the list, ends the game under way and plays the replay's game.
                rows[0].find_element(By.XPATH, ".//button[text()='Watch']").click()
                web_lib.wait_until(driver, lambda s: s["state"] == "running" and s["steps"] > 30,
                                   60, "the replay")
                self.assertIn("Watching a replay", driver.find_element(By.ID, "keys").text)
                self.assertEqual(driver.execute_script("return window.varnox.runs;"), 2)

                # Open replay: the downloaded file, from disk.
                driver.find_element(By.ID, "open-file").send_keys(files[0])
                web_lib.wait_until(
                    driver, lambda s: driver.execute_script("return window.varnox.runs;") == 3
                    and s["state"] == "running" and s["steps"] > 30, 60, "the opened replay")
                self.assertEqual(web_lib.page_state(driver)["messages"], [])


if __name__ == "__main__":
    unittest.main()
