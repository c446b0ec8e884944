"""Every file in data/ made missing, empty, cut in half, random, absurdly sized, a FIFO or a folder:
the runner names it in exactly one line, plays on for 600 frames and exits 0."""
import os
import random
import resource
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
DATA = os.path.join(ROOT, "data")
FRAMES = 600
# Into the sound test, then the theme: every picture, clip and the tune is loaded within 600 frames.
KEYS = "2 down\n4 z\n6 z\n"
# Beyond this the runner counts as hung (a FIFO read blocks for ever).
TIMEOUT_S = 120
# Outside the sanitizers the runner's address space is capped, so a decoder that believes an absurd
# header fails at once instead of taking the machine's memory.
ADDRESS_SPACE_CAP = 3 << 30


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def huge_png(side=16384):
    """A valid 1-bit grey PNG of side x side pixels: small on disk, 1 GB once decoded."""
    row = b"\0" * (1 + (side + 7) // 8)
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data)
            + png_chunk(b"IEND", b""))


def absurd_header(name, content):
    """The same kind of file with a header claiming an impossible size."""
    if name.endswith(".png"):
        return huge_png()
    if name.endswith(".bmp"):
        # The old 12-byte core header with unsigned sides of 65535.
        return b"BM\x1a\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\xff\xff\x01\0\x18\0"
    if name.endswith(".wav"):
        at = content.index(b"data") + 4
        return content[:at] + struct.pack("<I", 0x7FFFFFF0) + content[at + 4:]
    if name.endswith(".mid"):
        return content[:4] + b"\xff\xff\xff\xff" + content[8:]
    return b"99999999999999999999," + content  # a map layer: a number past any int


def is_sanitized(program):
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


class CorruptAssets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = sorted(os.listdir(DATA))
        cls.capped = not is_sanitized(SIM)
        cls.work = tempfile.mkdtemp(prefix="varnox_corrupt_")
        cls.keys = os.path.join(cls.work, "keys.txt")
        with open(cls.keys, "w") as f:
            f.write(KEYS)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def make_case(self, name, kind):
        """A folder whose data/ links every real file but name, which is replaced by kind."""
        folder = os.path.join(self.work, f"{kind}-{name}")
        data = os.path.join(folder, "data")
        os.makedirs(data)
        for other in self.files:
            if other != name:
                os.symlink(os.path.join(DATA, other), os.path.join(data, other))
        with open(os.path.join(DATA, name), "rb") as f:
            content = f.read()
        target = os.path.join(data, name)
        if kind == "fifo":
            os.mkfifo(target)
        elif kind == "folder":
            os.mkdir(target)
        elif kind != "missing":
            body = {
                "empty": lambda: b"",
                "half": lambda: content[: len(content) // 2],
                "random": lambda: random.Random(name).randbytes(len(content)),
                "absurd": lambda: absurd_header(name, content),
            }[kind]()
            with open(target, "wb") as f:
                f.write(body)
        return folder

    def run_case(self, name, kind):
        folder = self.make_case(name, kind)
        cap = self.capped

        def limit():
            if cap:
                resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_CAP, ADDRESS_SPACE_CAP))

        try:
            run = subprocess.run(
                [SIM, "--data", folder, "--frames", str(FRAMES), "--keys", self.keys, "--dump", "-",
                 "--dump-frames", str(FRAMES), "--dump-only", "scene"],
                cwd=folder, capture_output=True, timeout=TIMEOUT_S, preexec_fn=limit)
        except subprocess.TimeoutExpired:
            return name, kind, None, "", ""
        return name, kind, run.returncode, run.stdout.decode(), run.stderr.decode(errors="replace")

    def test_every_file_every_damage(self):
        kinds = ["missing", "empty", "half", "random", "absurd", "fifo", "folder"]
        cases = [(name, kind) for name in self.files for kind in kinds]
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda case: self.run_case(*case), cases))
        for name, kind, status, out, err in results:
            with self.subTest(file=name, damage=kind):
                self.assertIsNotNone(status, "the runner hung")
                self.assertEqual(status, 0, err)
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertIn(f"./data/{name}", lines[0])
                if kind == "absurd" and name.endswith((".png", ".bmp")):
                    # Refused for its size from the header, not by an allocation that failed.
                    self.assertIn("too large", lines[0])
                self.assertTrue(out.startswith(f'{{"frame": {FRAMES}, '), out)

    def test_intact_data_is_silent(self):
        run = subprocess.run([SIM, "--frames", str(FRAMES), "--keys", self.keys], cwd=ROOT,
                             capture_output=True, timeout=TIMEOUT_S)
        self.assertEqual((run.returncode, run.stderr.decode()), (0, ""))


if __name__ == "__main__":
    unittest.main()
