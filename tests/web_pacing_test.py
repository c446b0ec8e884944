"""The page's pacer on displays of other rates, after a stall and while hidden. The test stands in
for the display: requestAnimationFrame is replaced by a clock that it advances itself, so 10 s
of a 144 Hz display take a moment and give exact counts."""

import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains

import web_lib

# Animation frames wait in a queue until the test calls fakeDisplay.frames(count, ms); the
# page's hidden state is the test's too.
FAKE_DISPLAY = """
(function () {
  var queue = [], now = 0, hidden = false;
  window.requestAnimationFrame = function (cb) { queue.push(cb); return queue.length; };
  window.cancelAnimationFrame = function () {};
  Object.defineProperty(document, 'hidden', {get: function () { return hidden; }});
  Object.defineProperty(document, 'visibilityState',
                        {get: function () { return hidden ? 'hidden' : 'visible'; }});
  window.fakeDisplay = {
    frames: function (count, ms) {
      for (var i = 0; i < count; i++) {
        var due = queue;
        queue = [];
        now += ms;
        due.forEach(function (cb) { cb(now); });
      }
      return window.varnox.steps;
    },
    hide: function (state) {
      hidden = state;
      document.dispatchEvent(new Event('visibilitychange'));
    },
  };
})();
"""
SECONDS = 10
STEPS_PER_SECOND = 60
TOLERANCE = 6
MAX_STEPS_PER_FRAME = 2
RESUME_S = 0.5  # the paused game looks at the keys ten times a second


class PacerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()

    def test_sixty_steps_a_second_at_any_rate_no_bursts_and_no_steps_while_hidden(self):
        with tempfile.TemporaryDirectory(prefix="varnox-web-pacing-") as tmp, \
                web_lib.serve(web_lib.site(tmp)) as url, web_lib.chromium() as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_DISPLAY})
            driver.get(url + "index.html")
            web_lib.wait_until(driver, lambda s: s["state"] != "loading", 60, "the game to start")

            def frames(count, ms):
                return driver.execute_script("return fakeDisplay.frames(%d, %r);" % (count, ms))

            steps = frames(60, 1000 / 60)
            self.assertGreater(steps, 50, web_lib.page_state(driver))
            for hz in (30, 59.94, 60, 75, 120, 144, 240):
                with self.subTest(hz=hz):
                    before = steps
                    steps = frames(round(SECONDS * hz), 1000 / hz)
                    self.assertLessEqual(abs(steps - before - SECONDS * STEPS_PER_SECOND), TOLERANCE,
                                         "%d steps in %d s at %s Hz" % (steps - before, SECONDS, hz))

            # A stall (a throttled tab, a slow machine) is not caught up in a burst.
            before = steps
            steps = frames(1, 3000)
            self.assertLessEqual(steps - before, MAX_STEPS_PER_FRAME)
            before = steps
            steps = frames(60, 1000 / 60)
            self.assertLessEqual(abs(steps - before - 60), 1)

            # Hidden: the game pauses and stands still, shown again it waits for the pause key,
            # then goes on at its pace.
            driver.execute_script("fakeDisplay.hide(true);")
            before = steps
            steps = frames(600, 1000 / 60)
            self.assertEqual(steps, before)
            driver.execute_script("fakeDisplay.hide(false);")
            self.assertEqual(frames(60, 1000 / 60), before)
            ActionChains(driver).send_keys("p").perform()
            time.sleep(RESUME_S)
            steps = frames(60, 1000 / 60)
            self.assertLessEqual(abs(steps - before - 60), 1)
            self.assertEqual(web_lib.page_state(driver)["state"], "running")


if __name__ == "__main__":
    unittest.main()
