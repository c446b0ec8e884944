"""Regenerates data/ from tools/assets in a scratch copy and checks every file comes out identical."""

import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Regenerate(unittest.TestCase):
    def test_generator_reproduces_data_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(scratch, "tools"))
            os.mkdir(os.path.join(scratch, "data"))
            subprocess.run(["bash", "tools/assets/generate.sh"], cwd=scratch, check=True,
                           stdout=subprocess.DEVNULL)
            made = sorted(os.listdir(os.path.join(scratch, "data")))
            committed = sorted(os.listdir(os.path.join(ROOT, "data")))
            self.assertEqual(made, committed)
            for name in made:
                with self.subTest(file=name):
                    self.assertTrue(filecmp.cmp(os.path.join(scratch, "data", name),
                                                os.path.join(ROOT, "data", name), shallow=False))


if __name__ == "__main__":
    unittest.main()
