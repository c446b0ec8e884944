"""varnox-sim's outputs: a failed write, close or screenshot exits 1 with one line naming the
output, and a path that could not be written keeps what it held; a link is replaced, never its
target, and a read-only file is refused."""
import os
import resource
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
OLD = b"the previous good file\n"
FILE_SIZE_LIMIT = 4096  # bytes: below one dumped frame and below one screenshot


def run(args, file_size_limit=None, close_stdout=False, cwd=ROOT):
    def prepare():
        if file_size_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        if close_stdout:
            os.close(1)

    done = subprocess.run([SIM] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          preexec_fn=prepare, timeout=120)
    return done.returncode, done.stderr.decode(errors="replace")


class RunnerOutputs(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnox_outputs_")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def old_file(self, name):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(OLD)
        return path

    def expect_failure(self, status, err, names):
        self.assertEqual(status, 1, err)
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertIn(names, lines[0])

    def test_failed_writes_exit_one_and_name_the_output(self):
        cases = {
            "dump on a full disk": (["--dump", "/dev/full"], {}, "/dev/full"),
            "trace on a full disk": (["--trace", "/dev/full"], {}, "/dev/full"),
            "dump to a closed stdout": (["--dump", "-"], {"close_stdout": True}, "standard output"),
            "trace to a closed stdout": (["--trace", "-"], {"close_stdout": True},
                                         "standard output"),
            "shot in a missing folder": (["--shot", f"3:{self.dir}/none/shot.png"], {},
                                         "none/shot.png"),
            "shot into /proc": (["--shot", "3:/proc/varnox-shot.png"], {}, "/proc/varnox-shot.png"),
            "shot past the last frame": (["--shot", f"99:{self.dir}/late.png"], {}, "late.png"),
        }
        for name, (args, how, names) in cases.items():
            with self.subTest(name):
                status, err = run(["--frames", "5"] + args, **how)
                self.expect_failure(status, err, names)
        self.assertFalse(os.path.exists(f"{self.dir}/late.png"))

    # A screenshot onto a device is not tried here: a runner that removed its failed target (as
    # libpng's simple writer does) would take the machine's /dev/full with it when run as root.
    def test_a_path_that_could_not_be_written_keeps_what_it_held(self):
        for option, value in [("--dump", "{}"), ("--trace", "{}"), ("--shot", "3:{}")]:
            with self.subTest(option):
                path = self.old_file(option.strip("-") + ".out")
                status, err = run(["--frames", "60", option, value.format(path)],
                                  file_size_limit=FILE_SIZE_LIMIT)
                self.expect_failure(status, err, path)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), OLD)
                self.assertEqual(os.listdir(self.dir), [os.path.basename(path)],
                                 "the temporary file was left behind")
                os.remove(path)

    def test_written_outputs_replace_the_old_file_whole(self):
        dump, shot = self.old_file("dump.jsonl"), self.old_file("shot.png")
        os.chmod(dump, 0o640)
        status, err = run(["--frames", "3", "--dump", dump, "--shot", f"2:{shot}"])
        self.assertEqual((status, err), (0, ""))
        with open(dump, "rb") as f:
            self.assertEqual(len(f.read().splitlines()), 3)
        with open(shot, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertEqual(os.stat(dump).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.dir)), ["dump.jsonl", "shot.png"])
        # A relative path names the folder the runner started in, though it then enters the
        # data folder.
        status, err = run(["--frames", "2", "--dump", "dump.jsonl"], cwd=self.dir)
        self.assertEqual((status, err), (0, ""))
        with open(dump, "rb") as f:
            self.assertEqual(len(f.read().splitlines()), 2)

    def test_a_link_is_replaced_never_its_target_and_a_read_only_file_is_refused(self):
        # A read-only file elsewhere and a link to it here, as in a world-writable folder.
        elsewhere = tempfile.mkdtemp(prefix="varnox_outputs_target_")
        self.addCleanup(shutil.rmtree, elsewhere)
        target = os.path.join(elsewhere, "precious")
        with open(target, "wb") as f:
            f.write(OLD)
        os.chmod(target, 0o444)
        for option, value in [("--dump", "{}"), ("--trace", "{}"), ("--shot", "2:{}")]:
            with self.subTest(option):
                link = os.path.join(self.dir, "link")
                os.symlink(target, link)
                self.assertEqual(run(["--frames", "3", option, value.format(link)]), (0, ""))
                self.assertFalse(os.path.islink(link), "the link was written through")
                self.assertGreater(os.path.getsize(link), 0)
                os.remove(link)
                status, err = run(["--frames", "3", option, value.format(target)])
                self.assertIn(status, (1, 2), err)  # a bad command line, or a shot that failed
                self.assertIn(target + ": cannot open for writing: it is read-only", err)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), OLD)
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o444)
        # A link to standard output is written in place, and stays.
        self.assertEqual(run(["--frames", "2", "--dump", "/dev/stdout"]), (0, ""))
        self.assertTrue(os.path.islink("/dev/stdout"))

    def test_a_dump_and_a_trace_in_one_file_keep_their_order(self):
        # Long enough for the writer thread to take many blocks: each frame's dump line follows
        # that frame's PresentFrame line, exactly as when the two are written apart.
        keys = os.path.join(ROOT, "tests", "scripts", "boss_run.keys")
        apart, trace, shared = (os.path.join(self.dir, n) for n in ("dump", "trace", "both"))
        common = ["--frames", "1500", "--keys", keys]
        self.assertEqual(run(common + ["--dump", apart, "--trace", trace]), (0, ""))
        self.assertEqual(run(common + ["--dump", shared, "--trace", shared]), (0, ""))
        with open(apart, "rb") as f:
            dumps = iter(f.read().splitlines(keepends=True))
        expected = []
        with open(trace, "rb") as f:
            for line in f.read().splitlines(keepends=True):
                expected.append(line)
                if line.split(b" ", 2)[1] == b"PresentFrame\n":
                    expected.append(next(dumps))
        self.assertIsNone(next(dumps, None), "a dump line had no PresentFrame before it")
        with open(shared, "rb") as f:
            self.assertEqual(f.read(), b"".join(expected))


if __name__ == "__main__":
    unittest.main()
