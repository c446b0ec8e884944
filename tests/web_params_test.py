"""The scripted mode's parameters: the keys file comes only from the page's own site and folder
(not another origin, a data: URL, a folder above, or a redirect away), keep= names at most 600
frames, and a parameter too long is refused with a note rather than cut."""

import os
import tempfile
import unittest

import web_lib

KEYS = "1-5 z\n"
MESSAGE = "return document.getElementById('message').textContent;"


class ScriptParamsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()

    def setUp(self):
        # The page in /game/ of one server, a keys file beside it and one in the folder above; a
        # second server (another origin, open to every page) with the same keys file.
        tmp = tempfile.TemporaryDirectory(prefix="varnox-web-params-")
        self.addCleanup(tmp.cleanup)
        game = os.path.join(tmp.name, "site", "game")
        os.makedirs(os.path.join(game, "runs"))
        web_lib.site(game)
        for folder in (game, os.path.join(game, "runs"), os.path.join(tmp.name, "site"),
                       os.path.join(tmp.name, "other")):
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "run.keys"), "w") as f:
                f.write(KEYS)
        self.other_requests = []
        other = web_lib.serve(os.path.join(tmp.name, "other"), requests=self.other_requests,
                              cors=True)
        self.other = other.__enter__()
        self.addCleanup(other.__exit__, None, None, None)
        site = web_lib.serve(os.path.join(tmp.name, "site"),
                             redirects={"/game/away.keys": self.other + "run.keys"})
        self.url = site.__enter__() + "game/index.html"
        self.addCleanup(site.__exit__, None, None, None)

    def run_page(self, driver, query):
        driver.get(self.url + "?mode=scripted&frames=5&" + query)
        state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"), 60,
                                   "the page to end or refuse")
        return state, driver.execute_script(MESSAGE)

    def test_keys_only_from_beside_the_page(self):
        refused = {
            "another origin": self.other + "run.keys",
            "another origin, scheme-relative": "//" + self.other.split("//", 1)[1] + "run.keys",
            "a data: URL": "data:text/plain,1-5%20z",
            "the folder above": "../run.keys",
            "the folder above, encoded": "runs/%2e%2e/%2e%2e/run.keys",
            "a redirect to another origin": "away.keys",
        }
        with web_lib.chromium() as driver:
            for name, keys in refused.items():
                with self.subTest(name):
                    state, message = self.run_page(driver, "keys=" + keys)
                    self.assertEqual(state["state"], "failed", message)
                    self.assertRegex(message, "not beside the page|sent it from elsewhere")
            self.assertEqual(self.other_requests, ["/run.keys"], "only the redirect reached it")
            for keys in ("run.keys", "runs/run.keys", "./runs/../run.keys"):
                with self.subTest(keys):
                    state, message = self.run_page(driver, "keys=" + keys)
                    self.assertEqual((state["state"], state["frame"]), ("ended", 5), message)

    def test_keep_is_capped_with_a_note(self):
        with web_lib.chromium() as driver:
            for keep, kept in (("1-3000", 3000), ("1-400,200-700", 700)):
                with self.subTest(keep):
                    state, message = self.run_page(driver, "keep=" + keep)
                    self.assertNotEqual(state["state"], "running")
                    self.assertEqual(state["steps"], 0)
                    self.assertIn("keep= names %d frames; the page keeps at most 600" % kept,
                                  message)
                    self.assertFalse(driver.execute_script("return window.varnox.shot(1);"))
            state, message = self.run_page(driver, "keep=1-400,300-600")
            self.assertEqual((state["state"], state["frame"]), ("ended", 5), message)

    def test_a_parameter_too_long_is_refused_not_cut(self):
        long_list = ",".join(["1"] * 2100)  # 4,199 characters, a good list when whole
        with web_lib.chromium() as driver:
            for query in ("keep=" + long_list, "keys=" + "k" * 4097 + ".keys",
                          "seed=" + "1" * 5000):
                with self.subTest(query[:10]):
                    state, message = self.run_page(driver, query)
                    self.assertEqual(state["state"], "failed", message)
                    self.assertIn("longer than 4096 characters", message)
                    self.assertEqual(state["steps"], 0)
            state, message = self.run_page(driver, "keep=" + ",".join(["1"] * 2000))
            self.assertEqual((state["state"], state["frame"]), ("ended", 5), message)


if __name__ == "__main__":
    unittest.main()
