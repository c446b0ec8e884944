"""The board under trouble: kill -9 during a stream of uploads loses no upload that got its 202;
two servers on one PostgreSQL share one board and verify each run once; a verifier killed or
stalled is the server's failure, tried again and at last failed, never a rejection; a run is
rejected only for its own CPU time or frames."""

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

        replays = board_lib.distinct_replays(40)

        def stream():
            for replay in replays:
                try:
                    status, reply = server.upload(token, replay)
                except (OSError, http.client.HTTPException):
                    return  # the kill cut this one off
                if status != 202:
                    failed.append((status, reply))
                    return
                answered.append(reply["runs"][0]["id"])

        uploader = threading.Thread(target=stream)
        uploader.start()
        while len(answered) < 5 and uploader.is_alive():
            time.sleep(0.01)
        server.kill(signal.SIGKILL)
        uploader.join()
        self.assertEqual(failed, [])

        again = self.start(database, "--workers", "4")
        for index, run in enumerate(answered):
            self.assertEqual(again.wait_verdict(run)["status"], "accepted", run)
            status, body, _ = again.request("GET", "/api/v1/runs/%d/replay" % run)
            self.assertEqual((status, body), (200, replays[index]))
        # A run stored after the last 202 (its answer lost in the kill) is whole too.
        last = max(answered) + 1
        status, reply = again.json("GET", "/api/v1/runs/%d" % last)
        if status == 200:
            self.assertEqual(again.wait_verdict(last)["status"], "accepted")
        else:
            self.assertEqual(status, 404)

    def test_a_full_disk_still_serves_reads(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        server = self.start(database)
        token = server.new_player("KEPT")["token"]
        status, reply = server.upload(token, self.replay)
        run = reply["runs"][0]["id"]
        self.assertEqual(server.wait_verdict(run)["status"], "accepted")
        server.kill(signal.SIGTERM)
        # A start on a full disk writes nothing (the schema is current): reads are served.
        full = board_lib.Board(database, self.scratch.sub("full"), *UNLIMITED, full_disk=True)
        self.addCleanup(full.stop)
        self.assertEqual(full.wait_verdict(run)["status"], "accepted")
        self.assertEqual([e["run"] for e in full.board(board_lib.game_line(self.replay)["ship"])],
                         [run])
        status, _ = full.json("POST", "/api/v1/players", '{"name": "LATE"}')
        self.assertEqual(status, 503)
        self.assertIsNone(full.process.poll())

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
        replays = board_lib.distinct_replays(8)
        for server, replay in zip((first, second) * 4, replays):
            status, reply = server.upload(token, replay)
            self.assertEqual(status, 202, reply)
            runs.append(reply["runs"][0]["id"])
        scores = [board_lib.game_line(replay)["score"] for replay in replays]
        best = runs[scores.index(max(scores))]  # the earliest of the best
        for run in runs:
            self.assertEqual(second.wait_verdict(run)["status"], "accepted")
            self.assertEqual(first.wait_verdict(run)["status"], "accepted")
        for server in (first, second):
            deadline = time.monotonic() + 30
            while [e["run"] for e in server.board(board_lib.game_line(replays[0])["ship"])] != [best]:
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

    def test_a_database_away_is_waited_for_with_one_line(self):
        postgres = board_lib.Postgres(self.scratch.sub("pg"))
        self.addCleanup(postgres.stop)
        server = self.start(postgres.new_database(), "--workers", "8")
        token = server.new_player("AWAY")["token"]
        postgres.stop()
        time.sleep(5)  # an outage of a few seconds, as a restart takes
        postgres.start()
        status, reply = server.upload(token, self.replay)
        self.assertEqual(status, 202, reply)
        self.assertEqual(server.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")
        away = [line for line in server.lines if "cannot claim a job" in line]
        self.assertEqual(len(away), 1, away)
        self.assertRegex(away[0], r"; waiting for the database$")
        self.assertIn("varnox-board: the database answers again", server.lines)

    def test_the_servers_own_failures_are_tried_again_never_rejected(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        # CPU time to spare (the boss run needs about 1 s, sanitized 18), four times that on the
        # clock.
        budget = 40 if board_lib.sanitized() else 5
        server = self.start(database, "--workers", "1", "--verify-seconds", str(budget),
                            "--verify-tries", "3")
        token = server.new_player("VICTIM")["token"]
        seen = set()
        # Three games: the same file sent again would get its run back, verified once.
        first, second, third = board_lib.distinct_replays(3)
        # Killed from outside: a signal no sanitizer catches, so both builds die of it alike.
        status, reply = server.upload(token, first)
        killed = reply["runs"][0]["id"]
        os.kill(board_lib.wait_for_worker(server.process.pid, seen), signal.SIGKILL)
        self.assertEqual(server.wait_verdict(killed)["status"], "accepted")
        # Stopped, as on a machine too loaded to run it: past its wall time with CPU to spare.
        status, reply = server.upload(token, second)
        stalled = reply["runs"][0]["id"]
        os.kill(board_lib.wait_for_worker(server.process.pid, seen), signal.SIGSTOP)
        self.assertEqual(server.wait_verdict(stalled)["status"], "accepted")
        self.assertTrue(any(re.search(r"upload 2 not verified \(the verifier took longer than %d s"
                                      r" with CPU time to spare.*\); try 2 in 5 s" % (4 * budget),
                                      line)
                            for line in server.lines), server.lines)
        # Failed on every try: failed for the operator, with the reason, never rejected.
        status, reply = server.upload(token, third)
        doomed = reply["runs"][0]["id"]
        for _ in range(3):
            os.kill(board_lib.wait_for_worker(server.process.pid, seen), signal.SIGKILL)
        verdict = server.wait_verdict(doomed)
        self.assertEqual(verdict["status"], "failed")
        self.assertRegex(verdict["reason"], r"could not verify .*the verifier was killed \(KILL\)")
        self.assertIn("varnox-board: upload 3 failed after 3 tries: the verifier was killed (KILL)",
                      server.lines)
        status, page, _ = server.request("GET", "/runs/%d" % doomed)
        self.assertIn(b"not verified", page)

    def test_a_run_is_rejected_for_its_own_cpu_time_and_frames(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        server = self.start(database, "--verify-seconds", "1")
        token = server.new_player("SLOW")["token"]
        # 150,000 frames on the title before the game: several seconds of CPU time.
        status, reply = server.upload(token, board_lib.late_boss_replay(150000))
        self.assertEqual(status, 202, reply)
        verdict = server.wait_verdict(reply["runs"][0]["id"])
        self.assertEqual((verdict["status"], verdict["reason"]),
                         ("rejected", "the re-play ran out of its 1 s of CPU time"))

        # A frame budget past --max-game-frames is refused before it is queued, whether the game
        # is long or ends late (a re-play runs to twice the longest game at most).
        capped = self.start("sqlite:" + os.path.join(self.scratch.path, "capped.db"),
                            "--max-game-frames", "5000")
        token = capped.new_player("LONG")["token"]
        for replay, reason in ((self.replay, r"^game 1 lasts \d+ frames, more than the 5000"),
                               (board_lib.late_boss_replay(10000) .replace(b"frames 10200-18196",
                                                                         b"frames 14000-18196"),
                                r"^game 1 ends at frame 18196, past the 10000 frames")):
            status, reply = capped.upload(token, replay)
            self.assertEqual(status, 400, reply)
            self.assertRegex(reply["error"], reason)
        status, _, _ = capped.request("GET", "/api/v1/runs/1")
        self.assertEqual(status, 404)


if __name__ == "__main__":
    unittest.main()
