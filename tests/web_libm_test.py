"""The web build's atan2, sin and cos give glibc's results for every argument the game gives."""

import os
import subprocess
import unittest

import web_lib

NODE = os.environ.get("VARNOX_NODE", "node")


class LibmTest(unittest.TestCase):
    def test_web_digests_equal_the_desktop_ones(self):
        web = os.path.join(web_lib.WEB_DIR, "checks", "libm_check.js")
        desktop = os.path.join(web_lib.WEB_DIR, "host", "varnox-libm-check")
        for path in (web, desktop):
            self.assertTrue(os.path.exists(path), "missing %s (build the web preset)" % path)
        expected = subprocess.run([desktop], check=True, capture_output=True, text=True,
                                  timeout=120).stdout
        got = subprocess.run([NODE, web], check=True, capture_output=True, text=True,
                             timeout=300).stdout
        self.assertEqual(len(expected.splitlines()), 4, expected)
        self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main()
