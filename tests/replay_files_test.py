"""Replay files: the runner takes a recorded replay as its keys file (its seed and length unless
--seed or --frames say otherwise), and every kind of damaged or wrong file gets one clear line and
status 2 from both the game's --replay and the runner, at once.
"""
import os
import random
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
GAME = os.path.join(os.path.dirname(SIM), "varnox")

HEADER = ("# varnox replay 1\n# version 1.0.0\n# date 2026-12-18T12:00:00Z\n# seed {seed}\n"
          "# frames {frames}\n")
BODY = "59-65 z\n103-109 z\n300-372 z\n373-396 z+up\n410 z\n"


def replay(seed=7, frames=600, body=BODY, games="", end="# end\n"):
    return HEADER.format(seed=seed, frames=frames) + games + body + end


GOOD = replay()
random.seed(11)
GARBAGE = bytes(random.randrange(256) for _ in range(4096))

# name: file contents (str or bytes), or a kind of file that is not a regular one.
BAD = {
    "truncated in the body": GOOD[:GOOD.index("410 z")],
    "truncated in the header": GOOD[:40],
    "truncated mid-line": GOOD[:-8],
    "no seed line": GOOD.replace("# seed 7\n", ""),
    "no frames line": GOOD.replace("# frames 600\n", ""),
    "no version line": GOOD.replace("# version 1.0.0\n", ""),
    "a seed that is no number": GOOD.replace("# seed 7", "# seed seven"),
    "a negative seed": GOOD.replace("# seed 7", "# seed -7"),
    "a version with a terminal escape": GOOD.replace("# version 1.0.0", "# version 1.0\x1b[2J"),
    "a seed line twice": GOOD.replace("# seed 7\n", "# seed 7\n# seed 8\n"),
    "an unknown header line": GOOD.replace("# seed 7\n", "# seed 7\n# colour blue\n"),
    "a bad game line": replay(games="# game 1 ship 3 score 10 frames 1-10 end quit\n"),
    "a ship name not the ship's": replay(games="# game 1 ship 1 score 10 frames 1-10 end quit (TYPE-B)\n"),
    "a game past the end": replay(games="# game 1 ship 1 score 10 frames 1-900 end quit\n"),
    "a format from the future": GOOD.replace("# varnox replay 1", "# varnox replay 2"),
    "a format that is no number": GOOD.replace("# varnox replay 1", "# varnox replay one"),
    "spans out of order": replay(body="300-372 z\n59-65 z\n"),
    "overlapping spans": replay(body="59-65 z\n65-70 z+up\n"),
    "a 1e9-frame span": replay(body="1-1000000000 z\n"),
    "1e9 frames": replay(frames=1000000000, body="1-1000000000 z\n"),
    "a span past the end": replay(frames=100, body="59-65 z\n90-101 z\n"),
    "an unknown key": replay(body="59-65 q\n"),
    "text after the end": GOOD + "600 z\n",
    "binary garbage": GARBAGE,
    "binary garbage after a header": HEADER.format(seed=1, frames=600).encode() + GARBAGE,
    "a NUL in a span": replay(body="59-65 z\x00\n"),
    "a directory": "dir",
    "a FIFO": "fifo",
    "a file too large": "huge",
    "an over-long line": replay(body="59-65 z" + " " * 2000 + "\n"),
}


class ReplayFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.env = dict(os.environ, HOME=self.dir, XDG_DATA_HOME=os.path.join(self.dir, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"), SDL_AUDIODRIVER="dummy")
        self.env.pop("DISPLAY", None)

    def tearDown(self):
        self.tmp.cleanup()

    def make(self, name, contents):
        path = os.path.join(self.dir, name.replace(" ", "_"))
        if contents == "dir":
            os.mkdir(path)
        elif contents == "fifo":
            os.mkfifo(path)
        elif contents == "huge":
            with open(path, "wb") as f:
                f.truncate(65 << 20)
        else:
            with open(path, "wb") as f:
                f.write(contents.encode() if isinstance(contents, str) else contents)
        return path

    def run_tool(self, args):
        return subprocess.run(args, cwd=ROOT, env=self.env, capture_output=True, timeout=20)

    def test_bad_files_get_one_line_and_status_2(self):
        for name, contents in BAD.items():
            path = self.make(name, contents)
            for tool, args in (("varnox", [GAME, "--replay", path]),
                               ("varnox-sim", [SIM, "--keys", path, "--dump", "-"])):
                with self.subTest(case=name, tool=tool):
                    result = self.run_tool(args)
                    err = result.stderr.decode("ascii", "replace")
                    self.assertEqual(result.returncode, 2, err)
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertTrue(err.startswith(tool + ": "), err)
                    self.assertTrue(all(c.isprintable() for c in err.strip()), err)

    def test_a_file_padded_after_its_end_costs_no_more_than_its_size(self):
        # Blank lines after "# end" up to the size limit: read as they come, not listed first.
        path = self.make("padded", GOOD + "\n" * ((64 << 20) - len(GOOD)))
        process = subprocess.Popen([SIM, "--keys", path, "--frames", "1"], cwd=ROOT, env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        err = process.stderr.read().decode(errors="replace")
        process.stderr.close()
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, err)
        self.assertLess(usage.ru_maxrss, 512 << 10, "peak memory in KiB for a 64 MiB replay")

    def test_plain_keys_file_is_no_replay(self):
        path = self.make("plain", BODY)
        result = self.run_tool([GAME, "--replay", path])
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"not a replay", result.stderr)

    def dump(self, *args):
        result = self.run_tool([SIM, "--dump", "-", "--dump-only", "scene,score,lives,playerX"]
                               + list(args))
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode().splitlines()

    def test_runner_takes_the_seed_and_length_from_the_header(self):
        path = self.make("good", GOOD)
        plain = self.make("plain", BODY)
        from_replay = self.dump("--keys", path)
        self.assertEqual(len(from_replay), 600)
        self.assertEqual(from_replay, self.dump("--keys", plain, "--seed", "7", "--frames", "600"))
        # --seed and --frames still decide when given.
        self.assertEqual(self.dump("--keys", path, "--seed", "3", "--frames", "700"),
                         self.dump("--keys", plain, "--seed", "3", "--frames", "700"))


if __name__ == "__main__":
    unittest.main()
