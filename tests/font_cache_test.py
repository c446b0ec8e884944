"""The runner's remembered font: a first start writes $XDG_CACHE_HOME/varnox/font-location, the next
one opens the font from it without fontconfig, and the screen is the same either way. A damaged
cache is written again; a cache that cannot be written, or no home at all, leaves the game quiet."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
SHOT_FRAME = 40  # the ship selection, whose prompt is Japanese text
STRACE = shutil.which("strace")


class FontCache(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnox_font_cache_")
        self.keys = os.path.join(self.dir, "select.keys")
        with open(self.keys, "w") as f:
            f.write("30 z\n")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env.update(HOME=os.path.join(self.dir, "home"),
                        XDG_CACHE_HOME=os.path.join(self.dir, "cache"))
        self.cache = os.path.join(self.dir, "cache", "varnox", "font-location")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_sim(self, env=None, prefix=()):
        """Runs to the ship selection; returns the screenshot's bytes and stderr."""
        shot = os.path.join(self.dir, "shot.png")
        args = [SIM, "--keys", self.keys, "--frames", str(SHOT_FRAME + 1),
                "--shot", f"{SHOT_FRAME}:{shot}"]
        done = subprocess.run(list(prefix) + args, cwd=ROOT, env=env or self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        with open(shot, "rb") as f:
            return f.read(), err

    def cache_file(self):
        info = os.stat(self.cache)
        with open(self.cache, "rb") as f:
            return (info.st_ino, info.st_mtime_ns), f.read()

    def opens_fontconfig(self):
        """Whether a run reads fontconfig's configuration, seen through strace."""
        log = os.path.join(self.dir, "strace.log")
        # A sanitized runner's leak check does not work under ptrace.
        self.run_sim(dict(self.env, ASAN_OPTIONS="detect_leaks=0"),
                     prefix=[STRACE, "-f", "-qq", "-e", "trace=open,openat", "-o", log])
        with open(log) as f:
            return "fonts.conf" in f.read()

    def test_second_start_uses_the_first_ones_answer_with_the_same_screen(self):
        searched, err = self.run_sim()
        self.assertEqual(err, "")
        written, text = self.cache_file()
        self.assertIn(b"\nfont 0 /", text)
        remembered, err = self.run_sim()
        self.assertEqual(err, "")
        self.assertEqual(remembered, searched)
        self.assertEqual(self.cache_file(), (written, text), "a valid cache was written again")
        if STRACE and subprocess.run([STRACE, "-o", "/dev/null", "true"]).returncode == 0:
            self.assertFalse(self.opens_fontconfig(), "fontconfig started despite the cache")
            os.unlink(self.cache)
            self.assertTrue(self.opens_fontconfig(), "strace does not see fontconfig's files")

    def test_damaged_caches_are_searched_past_and_written_again(self):
        screen, _ = self.run_sim()
        _, good = self.cache_file()
        # The font's path turned into a FIFO's, witnessed as the FIFO it is.
        font = good.split(b"\nfont 0 ", 1)[1].split(b"\n", 1)[0]
        fifo = os.path.join(self.dir, "font.fifo")
        os.mkfifo(fifo)
        info = os.stat(fifo)
        fifo_state = ("%d:%d %d %d.%09d\t%s" % (info.st_dev, info.st_ino, info.st_size,
                                              info.st_mtime_ns // 10**9, info.st_mtime_ns % 10**9,
                                              fifo)).encode()
        fifo_cache = b"".join(b"file " + fifo_state + b"\n" if line.endswith(b"\t" + font) else
                              line + b"\n" for line in good.split(b"\n")[:-1])
        cases = {
            "garbage": b"\x00\xff not a cache\n",
            "empty": b"",
            "cut off": good[:len(good) // 2],
            "another witness state": good.replace(b"file ", b"file 1", 1),
            "a font that does not open": good.replace(b"\nfont 0 ", b"\nfont 999 ", 1),
            "a font path naming a FIFO": fifo_cache.replace(b"\nfont 0 " + font,
                                                            b"\nfont 0 " + fifo.encode(), 1),
            "over-long": good + b"file absent\t/nowhere\n" * 60000,
        }
        for name, damaged in cases.items():
            with self.subTest(name):
                with open(self.cache, "wb") as f:
                    f.write(damaged)
                again, err = self.run_sim()
                self.assertEqual(err, "")
                self.assertEqual(again, screen)
                self.assertEqual(self.cache_file()[1], good)

    def test_a_changed_fontconfig_file_searches_again_and_no_font_writes_nothing(self):
        self.run_sim()
        before = self.cache_file()
        empty = os.path.join(self.dir, "empty.conf")
        with open(empty, "w") as f:
            f.write('<?xml version="1.0"?>\n<fontconfig></fontconfig>\n')
        _, err = self.run_sim(dict(self.env, FONTCONFIG_FILE=empty))
        self.assertEqual(err.count("\n"), 1, err)
        self.assertIn("no Japanese font found", err)
        self.assertEqual(self.cache_file(), before)

    def test_no_home_or_an_unwritable_cache_folder_leaves_the_game_quiet(self):
        screen, _ = self.run_sim()
        blocker = os.path.join(self.dir, "a_file")
        with open(blocker, "w") as f:
            f.write("not a folder\n")
        folder_in_the_way = os.path.join(self.dir, "taken")
        os.makedirs(os.path.join(folder_in_the_way, "varnox", "font-location"))
        no_home = {k: v for k, v in self.env.items() if k not in ("HOME", "XDG_CACHE_HOME")}
        cases = {
            "no HOME and no XDG_CACHE_HOME": no_home,
            "XDG_CACHE_HOME under a file": dict(self.env, XDG_CACHE_HOME=blocker + "/cache"),
            "the cache file is a folder": dict(self.env, XDG_CACHE_HOME=folder_in_the_way),
        }
        for name, env in cases.items():
            with self.subTest(name):
                self.assertEqual(self.run_sim(env), (screen, ""))


if __name__ == "__main__":
    unittest.main()
