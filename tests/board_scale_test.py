"""The board at scale, on SQLite and on a PostgreSQL the test starts: around= on a board seeded with
100,000 runs gives the right page for a player deep in it (banned players left out), and reads,
uploads and verdicts stay answered while one client floods random around= pages; on PostgreSQL,
two servers share one rate limit, and a migrated server serves and takes writes while its
best-run indexes are built concurrently."""

import os
import random
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

PLAYERS, RUNS = 20000, 100000
UNLIMITED = ("--runs-per-minute", "100000", "--names-per-hour", "100000")


class ScaleSuite:
    """The cases; a subclass says which database the board gets."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = board_lib.Scratch()
        cls.url = cls.seeded_database()
        cls.runs = board_lib.seeded_runs(PLAYERS, RUNS)
        server = board_lib.Board(cls.url, cls.scratch.sub("schema"))  # makes the schema
        server.stop()
        board_lib.seed_board(cls.url, PLAYERS, cls.runs)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.remove()
        super().tearDownClass()

    def start(self, *options):
        server = board_lib.Board(self.url, self.scratch.sub("server"), *UNLIMITED, *options)
        self.addCleanup(server.stop)
        return server

    def page(self, server, ship, around, limit):
        status, reply = server.json("GET", "/api/v1/boards/%d?period=all&limit=%d&around=%d" % (
            ship, limit, around))
        self.assertEqual(status, 200, reply)
        return [(e["rank"], e["name"], e["score"], e["run"]) for e in reply["entries"]]

    def test_around_a_deep_player_is_the_page_of_the_whole_ranking(self):
        server = self.start()
        expected = board_lib.expected_board(self.runs, 1)
        # Ties: the deep player shares a score with the rows around it on both sides.
        deep = next(i for i in range(len(expected) - 200, 0, -1)
                    if expected[i - 1][1] == expected[i][1] == expected[i + 1][1])
        banned = [expected[deep - 3][0], expected[deep + 2][0], expected[0][0]]
        for name in banned:
            subprocess.run([board_lib.BOARD, "ban", "P%06d" % name, "--database", self.url],
                           check=True, cwd=self.scratch.path,
                           env=board_lib.scratch_env(self.scratch.path))
        self.addCleanup(self.unban, banned)
        shown = board_lib.expected_board(self.runs, 1, banned=set(banned))
        at = next(i for i, e in enumerate(shown) if e[0] == expected[deep][0])

        def rows(first, last):
            return [(i + 1, "P%06d" % p, s, r) for i, (p, s, r) in enumerate(shown)
                    if first <= i < last]

        cases = (("deep, limit 9", shown[at][0], 9, rows(at - 4, at + 5)),
                 ("deep, limit 100", shown[at][0], 100, rows(at - 50, at + 50)),
                 ("near the top", shown[2][0], 10, rows(0, 10)),
                 ("the last", shown[-1][0], 10, rows(len(shown) - 6, len(shown))),
                 ("a banned player: the top", banned[0], 5, rows(0, 5)))
        for name, player, limit, page in cases:
            with self.subTest(name):
                self.assertEqual(self.page(server, 1, player, limit), page)

    def unban(self, names):
        for name in names:
            subprocess.run([board_lib.BOARD, "unban", "P%06d" % name, "--database", self.url],
                           check=True, cwd=self.scratch.path,
                           env=board_lib.scratch_env(self.scratch.path))

    def test_reads_uploads_and_verdicts_are_answered_during_an_around_flood(self):
        server = self.start("--workers", "1")
        stop = threading.Event()
        flooded = []

        def flood(seed):
            rng = random.Random(seed)
            while not stop.is_set():
                status, _, _ = server.request("GET", "/api/v1/boards/%d?period=%s&around=%d" % (
                    rng.choice((1, 2)), rng.choice(("all", "week")), rng.randrange(1, PLAYERS)))
                flooded.append(status)

        flooders = [threading.Thread(target=flood, args=(seed,)) for seed in range(16)]
        for thread in flooders:
            thread.start()
        try:
            player = server.new_player("FLOODED")
            status, reply = server.upload(player["token"], board_lib.boss_replay())
            self.assertEqual(status, 202, reply)
            run = server.wait_verdict(reply["runs"][0]["id"])
            self.assertEqual(run["status"], "accepted")
            # Its verdict counted its score: its rank is one past every seeded best at or above
            # it (a tie goes to the earlier run).
            above = sum(score >= run["score"] for _, score, _ in
                        board_lib.expected_board(self.runs, run["ship"]))
            self.assertEqual(self.page(server, run["ship"], player["player"], 1),
                             [(above + 1, "FLOODED", run["score"], run["id"])])
            for path in ("/api/v1/boards/1?period=all", "/api/v1/runs/1", "/"):
                self.assertEqual(server.request("GET", path)[0], 200, path)
        finally:
            stop.set()
            for thread in flooders:
                thread.join()
        self.assertGreater(len(flooded), 0)
        self.assertEqual(set(flooded), {200})


class SqliteScale(ScaleSuite, unittest.TestCase):
    @classmethod
    def seeded_database(cls):
        return "sqlite:" + os.path.join(cls.scratch.path, "board.db")


class PostgresScale(ScaleSuite, board_lib.OnPostgres, unittest.TestCase):
    @classmethod
    def seeded_database(cls):
        return cls.postgres.new_database()


class PostgresServers(board_lib.OnPostgres, unittest.TestCase):
    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)

    def start(self, url, *options):
        server = board_lib.Board(url, self.scratch.sub("server%d" % time.monotonic_ns()), *options)
        self.addCleanup(server.stop)
        return server

    def psql(self, url, sql):
        return subprocess.run(["psql", "-qAt", "-v", "ON_ERROR_STOP=1", url, "-c", sql],
                              check=True, stdout=subprocess.PIPE, text=True,
                              env=dict(os.environ, PGOPTIONS="-c client_min_messages=warning")
                              ).stdout.split()

    def test_the_best_run_indexes_are_built_while_the_server_serves(self):
        url = self.database()
        self.start(url).stop()
        self.psql(url, board_lib.UNDO_FIFTH_SCHEMA)
        # A transaction that holds its snapshot: a concurrent index build waits it out.
        holder = subprocess.Popen(["psql", "-qAt", url], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.addCleanup(holder.stdout.close)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        holder.stdin.write("BEGIN ISOLATION LEVEL REPEATABLE READ; SELECT COUNT(*) FROM runs;\n")
        holder.stdin.flush()
        self.assertEqual(holder.stdout.readline().strip(), "0")
        valid = ("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
                 " WHERE c.relname LIKE 'runs_%best_%' AND i.indisvalid")
        server = self.start(url)  # it migrates and listens; the build waits
        token = server.new_player("WRITER")["token"]
        status, reply = server.upload(token, board_lib.boss_replay())
        self.assertEqual(status, 202, reply)
        run = server.wait_verdict(reply["runs"][0]["id"])
        self.assertEqual(run["status"], "accepted")
        self.assertEqual([e["name"] for e in server.board(run["ship"])], ["WRITER"])
        self.assertEqual(self.psql(url, valid), ["0"])
        holder.stdin.write("COMMIT;\n")
        holder.stdin.flush()
        deadline = time.monotonic() + 120  # a hang guard, not a timing
        while self.psql(url, valid) != ["4"]:
            self.assertLess(time.monotonic(), deadline, "the indexes were never built")
            time.sleep(0.2)

    def test_two_servers_share_one_rate_limit(self):
        url = self.database()
        servers = [self.start(url, "--names-per-hour", "3") for _ in range(2)]
        created = [servers[i % 2].json("POST", "/api/v1/players", '{"name": "N%d"}' % i)[0]
                   for i in range(4)]
        self.assertEqual(created, [201, 201, 201, 429])
        self.assertEqual(servers[0].json("POST", "/api/v1/players", '{"name": "LATE"}')[0], 429)


if __name__ == "__main__":
    unittest.main()
