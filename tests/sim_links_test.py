"""The headless runner needs no SDL: its program names none of SDL's libraries, so it starts
without loading SDL and everything SDL pulls in."""
import os
import subprocess
import unittest

SIM = os.environ.get("VARNOX_SIM", "build/default/varnox-sim")


class RunnerLinks(unittest.TestCase):
    def test_no_sdl_library_is_needed(self):
        dynamic = subprocess.run(["readelf", "--dynamic", SIM], capture_output=True, text=True,
                                 check=True).stdout
        needed = [line.split("[")[1].rstrip("]") for line in dynamic.splitlines()
                  if "(NEEDED)" in line]
        self.assertIn("libpng16.so.16", needed)  # the listing was read
        self.assertEqual([name for name in needed if "SDL" in name], [])


if __name__ == "__main__":
    unittest.main()
