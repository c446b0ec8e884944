"""The page's scripted mode shows the very frames of the headless runner: boss_run.keys, seed 1."""

import base64
import os
import subprocess
import tempfile
import unittest

from PIL import Image

import web_lib

KEYS = os.path.join(web_lib.ROOT, "tests", "scripts", "boss_run.keys")
FRAMES = [1, 120, 300, 4700, 5100]
WIDTH, HEIGHT = 240, 320
RUN_TIMEOUT_S = 240


class ScriptedFramesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        web_lib.require_prerequisites()
        if not os.access(web_lib.SIM, os.X_OK):
            raise AssertionError("no runner at %s (build the default preset)" % web_lib.SIM)
        cls.tmp = tempfile.TemporaryDirectory(prefix="varnox-web-frames-")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def runner_frames(self):
        shots = []
        for frame in FRAMES:
            shots += ["--shot", "%d:%s" % (frame, os.path.join(self.tmp.name, "sim%d.png" % frame))]
        subprocess.run([web_lib.SIM, "--frames", str(max(FRAMES)), "--seed", "1", "--keys", KEYS]
                       + shots, check=True, cwd=web_lib.ROOT, timeout=120)
        return {f: Image.open(os.path.join(self.tmp.name, "sim%d.png" % f)).convert("RGB")
                for f in FRAMES}

    def page_frames(self):
        site = os.path.join(self.tmp.name, "site")
        os.mkdir(site)
        web_lib.site(site, extra={"run.keys": KEYS})
        query = "?mode=scripted&keys=run.keys&seed=1&frames=%d&keep=%s" % (
            max(FRAMES), ",".join(map(str, FRAMES)))
        with web_lib.serve(site) as url, web_lib.chromium() as driver:
            driver.get(url + "index.html" + query)
            state = web_lib.wait_until(driver, lambda s: s["state"] in ("ended", "failed"),
                                       RUN_TIMEOUT_S, "the scripted run to end")
            self.assertEqual(state["state"], "ended", state["messages"])
            self.assertEqual(state["frame"], max(FRAMES))
            frames = {}
            for frame in FRAMES:
                data = driver.execute_script("return window.varnox.shot(arguments[0]);", frame)
                self.assertIsNotNone(data, "frame %d was not kept" % frame)
                frames[frame] = Image.frombytes("RGBA", (WIDTH, HEIGHT),
                                                base64.b64decode(data)).convert("RGB")
            return frames

    def test_frames_equal_the_runner_screenshots(self):
        expected = self.runner_frames()
        shown = self.page_frames()
        for frame in FRAMES:
            with self.subTest(frame=frame):
                if shown[frame].tobytes() == expected[frame].tobytes():
                    continue
                kept = os.path.join(tempfile.mkdtemp(prefix="varnox-web-frame-"), "%d.png" % frame)
                shown[frame].save(kept)
                diff = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                        if shown[frame].getpixel((x, y)) != expected[frame].getpixel((x, y))]
                self.fail("frame %d: %d pixels differ, the first at %s (page's frame kept as %s)"
                          % (frame, len(diff), diff[0], kept))


if __name__ == "__main__":
    unittest.main()
