"""The board under trouble: kill -9 during a stream of uploads loses no upload that got its 202;
two servers on one PostgreSQL share one board and verify each run once; a verifier that crashes
or passes its cap rejects its run with a reason while the others go on."""

import http.client
import os
import re
import signal
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

UNLIMITED = ("--runs-per-minute", "100000", "--names-per-hour", "100000")


class Reliability(unittest.TestCase):
    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)
        self.replay = board_lib.boss_replay()

    def start(self, database, *options):
        server = board_lib.Board(database, self.scratch.sub("server%d" % time.monotonic_ns()),
                                 *UNLIMITED, *options)
        self.addCleanup(server.stop)
        return server

    def test_kill_9_during_uploads_loses_no_accepted_upload(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        server = self.start(database, "--workers", "2")
        token = server.new_player("STREAM")["token"]
        answered = []  # run ids that got a 202
        failed = []

        def stream():
            for _ in range(200):
                try:
                    status, reply = server.upload(token, self.replay)
                except (OSError, http.client.HTTPException):
                    return  # the kill cut this one off
                if status != 202:
                    failed.append((status, reply))
                    return
                answered.append(reply["runs"][0]["id"])

        uploader = threading.Thread(target=stream)
        uploader.start()
        while len(answered) < 5:
            time.sleep(0.01)
        server.kill(signal.SIGKILL)
        uploader.join()
        self.assertEqual(failed, [])

        again = self.start(database, "--workers", "4")
        for run in answered:
            self.assertEqual(again.wait_verdict(run)["status"], "accepted", run)
            status, body, _ = again.request("GET", "/api/v1/runs/%d/replay" % run)
            self.assertEqual((status, body), (200, self.replay))
        # A run stored after the last 202 (its answer lost in the kill) is whole too.
        last = max(answered) + 1
        status, reply = again.json("GET", "/api/v1/runs/%d" % last)
        if status == 200:
            self.assertEqual(again.wait_verdict(last)["status"], "accepted")
        else:
            self.assertEqual(status, 404)

    def test_two_servers_share_one_postgresql(self):
        pg_folder = self.scratch.sub("pg")
        postgres = board_lib.Postgres(pg_folder)
        self.addCleanup(postgres.stop)
        database = postgres.new_database()
        first = self.start(database, "--workers", "2")
        second = self.start(database, "--workers", "2")
        token = first.new_player("SHARED")["token"]
        self.assertEqual(second.json("POST", "/api/v1/players", '{"name": "shared"}')[0], 409)
        runs = []
        for server in (first, second) * 4:
            status, reply = server.upload(token, self.replay)
            self.assertEqual(status, 202, reply)
            runs.append(reply["runs"][0]["id"])
        for run in runs:
            self.assertEqual(second.wait_verdict(run)["status"], "accepted")
            self.assertEqual(first.wait_verdict(run)["status"], "accepted")
        for server in (first, second):
            deadline = time.monotonic() + 30
            while [e["run"] for e in server.board(board_lib.game_line(self.replay)["ship"])] != [runs[0]]:
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.2)
        first.kill(signal.SIGTERM)
        second.kill(signal.SIGTERM)
        verified = [int(m[1]) for line in first.lines + second.lines
                    for m in [re.search(r"upload (\d+) verified", line)] if m]
        self.assertEqual(sorted(verified), sorted(set(verified)))
        self.assertEqual(len(verified), len(runs))
        # Both servers took a share of the work.
        self.assertTrue(any("verified" in line for line in first.lines))
        self.assertTrue(any("verified" in line for line in second.lines))

    def test_a_crashed_or_capped_verifier_rejects_only_its_run(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        server = self.start(database, "--workers", "1")
        token = server.new_player("VICTIM")["token"]
        status, reply = server.upload(token, self.replay)
        crashed = reply["runs"][0]["id"]
        worker = self.wait_for_worker(server.process.pid)
        # A signal no sanitizer catches, so that the sanitized build dies of it as the plain one.
        os.kill(worker, signal.SIGKILL)
        verdict = server.wait_verdict(crashed)
        self.assertEqual((verdict["status"], verdict["reason"]),
                         ("rejected", "the verifier crashed (KILL)"))
        status, reply = server.upload(token, self.replay)
        self.assertEqual(server.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")

        capped = self.start("sqlite:" + os.path.join(self.scratch.path, "capped.db"),
                            "--max-game-frames", "5000")
        token = capped.new_player("LONG")["token"]
        status, reply = capped.upload(token, self.replay)
        verdict = capped.wait_verdict(reply["runs"][0]["id"])
        self.assertEqual(verdict["status"], "rejected")
        self.assertRegex(verdict["reason"], r"^the game lasts \d+ frames, more than the 5000")

    def wait_for_worker(self, server_pid):
        """The pid of the server's verify-worker process, once it runs."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % pid) as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        command = f.read().split(b"\0")
                except OSError:
                    continue
                if parent == server_pid and command[1:2] == [b"verify-worker"]:
                    return int(pid)
            time.sleep(0.005)
        self.fail("no verify-worker started")


if __name__ == "__main__":
    unittest.main()
