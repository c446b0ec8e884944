"""The verifier's sandbox seen from inside: a real board (the tests' build with the probe) starts a
real worker for an upload; inside its sandbox the worker tries to read the board's database,
/etc/shadow and the server's command line, to write, to open a TCP and a Unix socket, to signal
the server, to fork and to run a program, and reports each outcome in its verdict."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

REFUSED = {
    "database": "EACCES",  # Landlock: only the data and font folders are readable
    "shadow": "EACCES",    # even for a board run as root
    "cmdline": "EACCES",   # the server's --database URL
    "write": "EACCES",
    "tcp": "EPERM",        # seccomp: no socket at all (and Landlock: no TCP)
    "unix": "EPERM",       # PostgreSQL's socket, an abstract one
    "signal": "EPERM",     # Landlock's signal scope, and seccomp: no kill
    "fork": "EPERM",       # seccomp: threads only; RLIMIT_NPROC 0 besides
    "exec": "EPERM",
    "data": "allowed",     # what a re-play needs still works
    "environment": "0",
    "nproc": "0/0",
}


class Sandbox(unittest.TestCase):
    def test_a_worker_can_read_its_data_and_nothing_else(self):
        scratch = board_lib.Scratch()
        self.addCleanup(scratch.remove)
        # The board's database in the server's folder, where the worker starts.
        server = board_lib.Board("sqlite:" + os.path.join(scratch.path, "board.db"), scratch.path,
                                 program=board_lib.BOARD_PROBE)
        self.addCleanup(server.stop)
        replay = board_lib.boss_replay()
        token = server.new_player("PROBE")["token"]
        status, reply = server.upload(token, replay)
        self.assertEqual(status, 202, reply)
        verdict = server.wait_verdict(reply["runs"][0]["id"])
        # The re-play inside the sandbox is the game's own: the score the replay claims.
        self.assertEqual((verdict["status"], verdict["score"]),
                         ("accepted", board_lib.game_line(replay)["score"]), verdict)
        probe = re.search(r"probe:(.*)$", verdict["reason"])
        self.assertIsNotNone(probe, verdict)
        seen = dict(item.split("=", 1) for item in probe[1].split())
        self.assertEqual(seen, REFUSED)


if __name__ == "__main__":
    unittest.main()
