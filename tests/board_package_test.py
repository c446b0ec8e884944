"""The board's Debian package: `cpack --config CPackBoardConfig.cmake` makes
varnox-board_<version>_<arch>.deb with its control fields, conffile, postinst and tree; lintian
finds nothing; the systemd unit runs as its own user with its state in /var/lib/varnox-board;
unpacked elsewhere, the board verifies a run with its own copy of the game's data; and the game's
package holds nothing of the board."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

BUILD = os.path.dirname(os.path.realpath(board_lib.BOARD))


def version():
    with open(os.path.join(board_lib.ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(varnox VERSION ([0-9.]+)", f.read())[1]


def arch():
    return subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE,
                          check=True, text=True).stdout.strip()


class BoardPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "out")
        subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackBoardConfig.cmake"),
                        "-G", "DEB", "-B", out], check=True, stdout=subprocess.DEVNULL)
        cls.deb = os.path.join(out, "varnox-board_%s_%s.deb" % (version(), arch()))
        cls.root = os.path.join(cls.tmp.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return subprocess.run(["dpkg-deb", "--field", self.deb, name], stdout=subprocess.PIPE,
                              check=True, text=True).stdout.strip()

    def test_control_fields_and_scripts(self):
        self.assertEqual((self.field("Package"), self.field("Version")), ("varnox-board", version()))
        depends = self.field("Depends")
        for package in ("adduser", "libpq5", "libsqlite3-0", "libssl3"):
            self.assertIn(package, depends)
        for unwanted in ("libsdl2", "fonts-vlgothic"):
            self.assertNotIn(unwanted, depends)
        control = os.path.join(self.tmp.name, "control")
        subprocess.run(["dpkg-deb", "-e", self.deb, control], check=True)
        with open(os.path.join(control, "conffiles")) as f:
            self.assertEqual(f.read().split(), ["/etc/varnox-board/varnox-board.conf"])
        with open(os.path.join(control, "postinst")) as f:
            self.assertIn("adduser --system", f.read())

    def test_tree(self):
        for path in ["usr/bin/varnox-board", "usr/share/man/man8/varnox-board.8.gz",
                     "usr/share/doc/varnox-board/copyright", "usr/share/doc/varnox-board/changelog.gz",
                     "usr/share/doc/varnox-board/board.md", "usr/share/doc/varnox-board/board-api.md",
                     "lib/systemd/system/varnox-board.service", "etc/varnox-board/varnox-board.conf"]:
            self.assertTrue(os.path.isfile(os.path.join(self.root, path)), path)
        data = os.path.join(self.root, "usr/share/varnox-board/data")
        self.assertEqual(sorted(os.listdir(data)), sorted(os.listdir(os.path.join(board_lib.ROOT, "data"))))
        self.assertFalse(os.path.exists(os.path.join(self.root, "usr/games")))

    def test_unit_runs_as_its_own_user_hardened(self):
        with open(os.path.join(self.root, "lib/systemd/system/varnox-board.service")) as f:
            unit = dict(line.strip().split("=", 1) for line in f if "=" in line and
                        not line.startswith("#"))
        expected = {"User": "varnox-board", "StateDirectory": "varnox-board",
                    "NoNewPrivileges": "yes", "ProtectSystem": "strict", "ProtectHome": "yes",
                    "PrivateTmp": "yes", "EnvironmentFile": "/etc/varnox-board/varnox-board.conf",
                    "WantedBy": "multi-user.target"}
        self.assertEqual({key: unit.get(key) for key in expected}, expected)
        with open(os.path.join(self.root, "etc/varnox-board/varnox-board.conf")) as f:
            self.assertIn("sqlite:/var/lib/varnox-board/board.db", f.read())

    def test_lintian_finds_nothing(self):
        result = subprocess.run(["lintian", "--tag-display-limit", "0", self.deb],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_unpacked_board_verifies_with_its_own_data(self):
        program = os.path.join(self.root, "usr/bin/varnox-board")
        self.assertEqual(subprocess.run([program, "--version"], stdout=subprocess.PIPE,
                                        text=True).stdout, "varnox-board %s\n" % version())
        _, unpacked = board_lib.sqlite_board(self, program=program)
        token = unpacked.new_player("DEB")["token"]
        status, reply = unpacked.upload(token, board_lib.boss_replay())
        self.assertEqual(unpacked.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")

    def test_the_games_package_holds_nothing_of_the_board(self):
        out = os.path.join(self.tmp.name, "game")
        subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
                        "-B", out], check=True, stdout=subprocess.DEVNULL)
        deb = os.path.join(out, "varnox_%s_%s.deb" % (version(), arch()))
        listing = subprocess.run(["dpkg-deb", "-c", deb], stdout=subprocess.PIPE, check=True,
                                 text=True).stdout
        self.assertNotIn("board", listing)


if __name__ == "__main__":
    unittest.main()
