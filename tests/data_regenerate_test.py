"""Regenerates data/ and packaging/icons/ in a scratch copy and checks every file comes out identical."""

import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Folders the generator writes, each committed whole.
GENERATED = ("data", os.path.join("packaging", "icons"))


class Regenerate(unittest.TestCase):
    def test_generator_reproduces_its_files_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(scratch, "tools"))
            os.mkdir(os.path.join(scratch, "data"))
            subprocess.run(["bash", "tools/assets/generate.sh"], cwd=scratch, check=True,
                           stdout=subprocess.DEVNULL)
            for folder in GENERATED:
                made = sorted(os.listdir(os.path.join(scratch, folder)))
                committed = sorted(os.listdir(os.path.join(ROOT, folder)))
                self.assertEqual(made, committed, folder)
                for name in made:
                    with self.subTest(file=os.path.join(folder, name)):
                        self.assertTrue(filecmp.cmp(os.path.join(scratch, folder, name),
                                                    os.path.join(ROOT, folder, name), shallow=False))


if __name__ == "__main__":
    unittest.main()
