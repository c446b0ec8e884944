"""Claims that follow the database on a real PostgreSQL: a killed server's job is taken within
10 s, a server with its clock 200 s ahead takes no job another is verifying, a PostgreSQL
restart mid-stream leaves no job pending past 10 s, broken pooled connections are opened again, a
statement past --statement-timeout is cut off; on both engines a drained server answers health
with 503, claims nothing new and finishes what it verifies before it exits, and a second signal
stops it at once without spending a try of its job."""

import datetime
import os
import re
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

UNLIMITED = ("--runs-per-minute", "100000", "--names-per-hour", "100000")
TAKEN_WITHIN = 10  # seconds: the bound a dead server's job and a restart's jobs are held to
CLOCK_AHEAD = os.environ.get("VARNOX_CLOCK_AHEAD_LIBRARY", os.path.join(
    board_lib.BUILD, "tests", "libclock_ahead.so"))


def seconds(iso):
    return datetime.datetime.strptime(iso, "%Y-%m-%dT%H:%M:%SZ").timestamp()


class Leases(board_lib.OnPostgres, unittest.TestCase):
    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)

    def start(self, database, *options, env=None):
        server = board_lib.Board(database, self.scratch.sub("server%d" % time.monotonic_ns()),
                                 *UNLIMITED, *options, env=env)
        self.addCleanup(server.stop)
        return server

    def holder(self, database, upload):
        """The pid (of the name's host:pid:random) of the server holding upload's claim."""
        claimed = self.postgres.sql(database, "SELECT claimed_by FROM uploads WHERE id = %d" % upload)
        return int(claimed.split(":")[1]) if claimed else None

    def verified(self, server, upload):
        return any(re.search(r"upload %d verified" % upload, line) for line in server.lines)

    def test_a_killed_servers_job_is_taken_within_10_s(self):
        database = self.database()
        first = self.start(database, "--workers", "1")
        token = first.new_player("DIES")["token"]
        status, reply = first.upload(token, board_lib.boss_replay())
        self.assertEqual(status, 202, reply)
        run = reply["runs"][0]["id"]
        os.kill(board_lib.wait_for_worker(first.process.pid), signal.SIGSTOP)  # mid-verification
        second = self.start(database, "--workers", "1")
        self.assertEqual(self.holder(database, 1), first.process.pid)
        first.kill(signal.SIGKILL)
        killed = time.monotonic()
        while self.holder(database, 1) != second.process.pid:
            self.assertLess(time.monotonic() - killed, TAKEN_WITHIN, "the job is not taken")
            time.sleep(0.1)
        self.assertEqual(second.wait_verdict(run)["status"], "accepted")
        self.assertTrue(self.verified(second, 1), second.lines)

    def test_a_server_with_its_clock_200_s_ahead_takes_no_job_another_verifies(self):
        database = self.database()
        # The lease of a board that had one as long as its verifications (150 s for 15 s of CPU
        # time), which a clock 200 s ahead passes.
        budget = ("--verify-seconds", "40" if board_lib.sanitized() else "15")
        honest = self.start(database, "--workers", "1", *budget)
        token = honest.new_player("CLOCKS")["token"]
        first, second = board_lib.distinct_replays(2)
        status, reply = honest.upload(token, first)
        held = reply["runs"][0]["id"]
        worker = board_lib.wait_for_worker(honest.process.pid)
        os.kill(worker, signal.SIGSTOP)  # a long verification: many leases
        ahead = self.start(database, "--workers", "2", *budget,
                           env={"LD_PRELOAD": CLOCK_AHEAD, "VARNOX_CLOCK_AHEAD": "200",
                                "ASAN_OPTIONS": "verify_asan_link_order=0"})
        started = time.monotonic()
        # The server ahead takes the jobs nobody holds.
        status, reply = ahead.upload(token, second)
        self.assertEqual(ahead.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")
        self.assertTrue(self.verified(ahead, 2), ahead.lines)
        # Three leases and more: the claim the other server renews stays its own.
        while time.monotonic() - started < 16:
            self.assertEqual(self.holder(database, 1), honest.process.pid)
            time.sleep(0.5)
        os.kill(worker, signal.SIGCONT)
        self.assertEqual(honest.wait_verdict(held)["status"], "accepted")
        self.assertTrue(self.verified(honest, 1), honest.lines)
        self.assertFalse(any("upload 1 " in line for line in ahead.lines), ahead.lines)
        # It did run ahead: the run it verified was stamped by its own clock.
        verdict = ahead.wait_verdict(reply["runs"][0]["id"])
        self.assertGreater(seconds(verdict["verified"]), time.time() + 100)

    def test_a_restart_mid_stream_leaves_no_job_pending_past_10_s(self):
        database = self.database()
        # The whole stream may wait at once (a sanitized build verifies slowly).
        server = self.start(database, "--workers", "4", "--queue-per-player", "100")
        token = server.new_player("STREAM")["token"]
        self.open_the_pool(server)  # every connection to go stale in the restart
        replays = board_lib.distinct_replays(12)
        runs, refused = [], []

        def stream():
            for replay in replays:
                # A client keeps an upload the board could not take and sends it again.
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline:
                    try:
                        status, reply = server.upload(token, replay)
                    except OSError:
                        status, reply = None, None
                    if status == 202:
                        runs.append(reply["runs"][0]["id"])
                        break
                    if status is not None and status != 503:
                        refused.append((status, reply))
                        return
                    time.sleep(1)
                time.sleep(0.5)

        uploader = threading.Thread(target=stream)
        uploader.start()
        while len(runs) < 3 and uploader.is_alive():
            time.sleep(0.05)
        self.postgres.stop()  # with verifications under way
        self.postgres.start()
        uploader.join()
        self.assertEqual((refused, len(runs)), ([], len(replays)))
        # A re-play takes about 20 times as long in the sanitized build.
        allowed = TAKEN_WITHIN + (60 if board_lib.sanitized() else 0)
        for run in runs:
            verdict = server.wait_verdict(run)
            self.assertEqual(verdict["status"], "accepted", verdict)
            self.assertLessEqual(seconds(verdict["verified"]) - seconds(verdict["submitted"]),
                                 allowed, (verdict, server.lines))

    def test_broken_pooled_connections_are_opened_again(self):
        database = self.database()
        server = self.start(database, "--workers", "1")
        self.open_the_pool(server)
        # Every connection of the server's cut off by the database, as a restart does.
        self.postgres.sql(database, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                          " WHERE datname = current_database() AND pid <> pg_backend_pid()")
        answers = [server.request("GET", "/api/v1/runs/1")[0] for _ in range(8)]
        self.assertEqual(answers, [404] * 8)
        token = server.new_player("AFTER")["token"]
        status, reply = server.upload(token, board_lib.boss_replay())
        self.assertEqual(server.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")

    def open_the_pool(self, server):
        """Requests at once, until every connection of the pool is open."""
        readers = [threading.Thread(target=server.request, args=("GET", "/api/v1/boards/1"))
                   for _ in range(32)]
        for reader in readers:
            reader.start()
        for reader in readers:
            reader.join()

    def test_a_statement_past_its_timeout_is_cut_off(self):
        database = self.database()
        server = self.start(database, "--statement-timeout", "300")
        # Another client holds the players' table for a few seconds.
        holder = subprocess.Popen(["psql", "-X", "-q", "-d", database, "-c",
                                   "BEGIN; LOCK TABLE players; SELECT pg_sleep(3); COMMIT"],
                                  env=self.postgres.env, stdout=subprocess.DEVNULL)
        self.addCleanup(holder.wait)
        while self.postgres.sql(database, "SELECT COUNT(*) FROM pg_locks l JOIN pg_class c"
                                " ON c.oid = l.relation WHERE c.relname = 'players'"
                                " AND l.mode = 'AccessExclusiveLock' AND l.granted") != "1":
            time.sleep(0.05)
        status, reply = server.json("POST", "/api/v1/players", '{"name": "WAITS"}')
        self.assertEqual(status, 503, reply)
        holder.wait()
        self.assertEqual(server.json("POST", "/api/v1/players", '{"name": "WAITS"}')[0], 201)

    def test_a_drained_server_answers_503_and_finishes_its_jobs(self):
        sqlite = "sqlite:" + os.path.join(self.scratch.path, "board.db")
        for database in (sqlite, self.database()):
            with self.subTest(database=database.split(":")[0]):
                self.drain(database)

    def drain(self, database):
        server = self.start(database, "--workers", "1", "--pool", "3")
        self.assertEqual(server.request("GET", "/healthz")[0], 200)
        token = server.new_player("DRAIN")["token"]
        first, second = board_lib.distinct_replays(2)
        status, reply = server.upload(token, first)
        running = reply["runs"][0]["id"]
        worker = board_lib.wait_for_worker(server.process.pid)
        os.kill(worker, signal.SIGSTOP)
        server.process.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + 60
        while not any("draining" in line for line in server.lines):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        status, body, _ = server.request("GET", "/healthz")
        self.assertEqual(status, 503, body)
        # It still answers everything else, and takes uploads for the queue, but claims none.
        status, body, _ = server.request("GET", "/metrics")
        self.assertEqual(status, 200)
        self.assertIn(b'\nvarnox_board_pool_size{pool="writes"} 3\n', body)
        self.assertRegex(body.decode(), r'\nvarnox_board_pool_waits_total{pool="writes"} \d+\n')
        status, reply = server.upload(token, second)
        self.assertEqual(status, 202, reply)
        queued = reply["runs"][0]["id"]
        time.sleep(2)  # two looks for work of an idle worker's
        self.assertEqual(server.json("GET", "/api/v1/runs/%d" % queued)[1]["status"], "pending")
        self.assertIsNone(server.process.poll())
        os.kill(worker, signal.SIGCONT)
        self.assertEqual(server.process.wait(board_lib.VERDICT_WAIT), 0)
        self.assertTrue(self.verified(server, 1), server.lines)
        self.assertFalse(any("upload 2 " in line for line in server.lines), server.lines)
        # The next server finds the one verdict and the queued upload.
        again = self.start(database)
        self.assertEqual(again.wait_verdict(running)["status"], "accepted")
        self.assertEqual(again.wait_verdict(queued)["status"], "accepted")

    def test_a_second_signal_stops_at_once_and_spends_no_try(self):
        database = "sqlite:" + os.path.join(self.scratch.path, "stopped.db")
        # One try in all: a try spent on the stop would fail the run.
        server = self.start(database, "--workers", "1", "--verify-tries", "1")
        token = server.new_player("STOPPED")["token"]
        status, reply = server.upload(token, board_lib.boss_replay())
        run = reply["runs"][0]["id"]
        worker = board_lib.wait_for_worker(server.process.pid)
        os.kill(worker, signal.SIGSTOP)
        server.process.send_signal(signal.SIGTERM)
        while not any("draining" in line for line in server.lines):
            time.sleep(0.05)
        server.process.send_signal(signal.SIGINT)
        self.assertEqual(server.process.wait(60), 0)
        self.assertFalse(os.path.exists("/proc/%d" % worker))  # killed and reaped by the server
        again = self.start(database, "--verify-tries", "1")
        self.assertEqual(again.wait_verdict(run)["status"], "accepted")


if __name__ == "__main__":
    unittest.main()
