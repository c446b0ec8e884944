"""The board's API on a real varnox-board, the same cases against SQLite and against a PostgreSQL
the test starts: a recorded boss run is accepted with the runner's score, tampered copies are
rejected with their reasons, hostile requests get their statuses and store nothing, moderation
takes entries off the board and back."""

import datetime
import json
import os
import sqlite3
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

BAD_TOKEN = "0" * 64


def tampered(replay, old, new):
    assert old in replay, old
    return replay.replace(old, new, 1)


class BoardSuite:
    """The cases; a subclass says which database the server gets."""

    def database(self):
        raise NotImplementedError

    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)
        self.server = self.start()
        self.replay = board_lib.boss_replay()
        self.line = board_lib.game_line(self.replay)

    def start(self, *options, fresh=False):
        """A server on this test's database, or with fresh on a new one of its own."""
        url = self.database() if fresh else None
        if not fresh:
            self.url = url = getattr(self, "url", None) or self.database()
        server = board_lib.Board(url, self.scratch.sub("server%d" % time.monotonic_ns()),
                                 *options)
        self.addCleanup(server.stop)
        return server

    def moderate(self, *words):
        subprocess.run([board_lib.BOARD, *words, "--database", self.url], check=True,
                       cwd=self.scratch.path, env=board_lib.scratch_env(self.scratch.path))

    def shown(self, ship, period, field, expected, server=None):
        """Waits out the board's cache until field of each entry reads as expected."""
        deadline = time.monotonic() + 60
        while [field(e) for e in (server or self.server).board(ship, period)] != expected:
            self.assertLess(time.monotonic(), deadline, "the board never showed %r" % expected)
            time.sleep(0.2)

    def runner_score(self):
        """The score the runner's --verify reports for the replay's first game."""
        path = os.path.join(self.scratch.path, "run.replay")
        with open(path, "wb") as f:
            f.write(self.replay)
        out = subprocess.run([board_lib.SIM, "--verify", path], stdout=subprocess.PIPE,
                             check=True, cwd=board_lib.ROOT).stdout.decode()
        self.assertRegex(out, r"^game 1 ship \d score \d+: ok$")
        return int(out.split()[5].rstrip(":"))

    def test_boss_run_is_accepted_with_the_runners_score(self):
        player = self.server.new_player("ACE")
        status, reply = self.server.upload(player["token"], self.replay)
        self.assertEqual(status, 202, reply)
        [run] = reply["runs"]
        self.assertEqual((run["game"], run["status"]), (1, "pending"))
        verdict = self.server.wait_verdict(run["id"])
        self.assertEqual(verdict["status"], "accepted", verdict)
        self.assertEqual(verdict["score"], self.runner_score())
        self.assertEqual(verdict["claimed"], self.line["score"])
        self.assertEqual((verdict["ship"], verdict["name"], verdict["player"]),
                         (self.line["ship"], "ACE", player["player"]))
        self.assertEqual(verdict["ship_name"], ("TYPE-A", "TYPE-B")[self.line["ship"] - 1])
        self.assertEqual(verdict["frames"], self.line["last"] - self.line["first"] + 1)
        for period in ("week", "all"):
            [entry] = self.server.board(self.line["ship"], period)
            self.assertEqual((entry["rank"], entry["name"], entry["score"], entry["run"]),
                             (1, "ACE", verdict["score"], run["id"]))
        self.assertEqual(self.server.board(3 - self.line["ship"]), [])
        status, body, headers = self.server.request("GET", "/api/v1/runs/%d/replay" % run["id"])
        self.assertEqual((status, body), (200, self.replay))

        # One entry per player, its best; a tie goes to the earlier run. (The same file again
        # would be the same game: board_ownership_test.)
        second = self.server.new_player("SECOND")
        later = [self.server.upload(token, board_lib.boss_variant(span))[1]["runs"][0]["id"]
                 for token, span in ((second["token"], "1 up"), (player["token"], "4 left"))]
        for run_id in later:
            self.assertEqual(self.server.wait_verdict(run_id)["status"], "accepted")
        entries = self.server.board(self.line["ship"])
        self.assertEqual([(e["rank"], e["name"], e["run"]) for e in entries],
                         [(1, "ACE", run["id"]), (2, "SECOND", later[0])])
        status, reply = self.server.json("GET", "/api/v1/boards/%d?limit=1&around=%d" % (
            self.line["ship"], second["player"]))
        self.assertEqual([e["name"] for e in reply["entries"]], ["SECOND"])

    def test_two_finished_games_in_one_file_are_two_runs_from_one_replay(self):
        replay = board_lib.three_games_replay()
        games = board_lib.game_lines(replay)
        self.assertEqual([(g[0], g[3]) for g in games],
                         [(1, "cleared"), (2, "game-over"), (3, "quit")])
        self.assertNotEqual(games[0][2], games[1][2])
        player = self.server.new_player("TWICE")
        status, reply = self.server.upload(player["token"], replay)
        self.assertEqual(status, 202, reply)
        runs = reply["runs"]
        self.assertEqual([run["game"] for run in runs], [1, 2])
        for run, (game, ship, score, _) in zip(runs, games):
            verdict = self.server.wait_verdict(run["id"])
            self.assertEqual((verdict["status"], verdict["game"], verdict["ship"],
                              verdict["score"], verdict["claimed"]),
                             ("accepted", game, ship, score, score), verdict)
        # The log line follows the verdicts' commit.
        deadline = time.monotonic() + board_lib.VERDICT_WAIT
        while not any("verified:" in line for line in self.server.lines):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.1)
        self.assertEqual([line for line in self.server.lines if "verified:" in line],
                         ["varnox-board: upload 1 verified: 2 accepted, 0 rejected"])
        # The player's best of the ship is game 1's; hidden, game 2's takes its place.
        ship, first, second = games[0][1], runs[0]["id"], runs[1]["id"]
        self.assertEqual(games[1][1], ship)
        for period in ("all", "week"):
            self.shown(ship, period, lambda e: (e["run"], e["game"]), [(first, 1)])
        self.moderate("hide", str(first))
        for period in ("all", "week"):
            self.shown(ship, period, lambda e: (e["run"], e["score"]), [(second, games[1][2])])

    def test_tampered_replays_are_rejected_with_their_reasons(self):
        score = self.line["score"]
        cases = {
            "a higher score": (tampered(self.replay, b" score %d " % score,
                                        b" score %d " % (score + 100)),
                               "score %d in the re-play" % score),
            "one key span changed": (tampered(self.replay, b"\n1448-3871 z\n",
                                              b"\n1448-3871 z+left\n"), "in the re-play"),
            "another version": (tampered(self.replay, b"# version 1.0.0", b"# version 0.9.1"),
                                "recorded by varnox 0.9.1; this is varnox 1.0.0"),
        }
        player = self.server.new_player("CHEAT")
        for name, (replay, reason) in cases.items():
            with self.subTest(name):
                status, reply = self.server.upload(player["token"], replay)
                self.assertEqual(status, 202, reply)
                verdict = self.server.wait_verdict(reply["runs"][0]["id"])
                self.assertEqual(verdict["status"], "rejected", verdict)
                self.assertIn(reason, verdict["reason"])
        self.assertEqual(self.server.board(self.line["ship"]), [])

    def test_a_rejected_runs_replay_is_its_players_only(self):
        cheat = self.server.new_player("CHEAT")
        status, reply = self.server.upload(cheat["token"], tampered(
            self.replay, b" score %d " % self.line["score"], b" score 1 "))
        rejected = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(rejected)["status"], "rejected")
        status, reply = self.server.upload(self.server.new_player("FAIR")["token"], self.replay)
        accepted = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(accepted)["status"], "accepted")
        other = self.server.new_player("OTHER")["token"]

        def fetch(run, token):
            headers = {"Authorization": "Bearer " + token} if token else {}
            return self.server.request("GET", "/api/v1/runs/%d/replay" % run, None, headers)[0]

        for run, token, status in ((accepted, None, 200), (rejected, None, 401),
                                   (rejected, other, 403), (rejected, cheat["token"], 200)):
            with self.subTest(run=run, token=token):
                self.assertEqual(fetch(run, token), status)
        # The operator reads any run's replay from the database.
        out = subprocess.run([board_lib.BOARD, "replay", str(rejected), "--database", self.url],
                             stdout=subprocess.PIPE, check=True, cwd=self.scratch.path,
                             env=board_lib.scratch_env(self.scratch.path)).stdout
        self.assertIn(b" score 1 ", out)

    def test_a_practice_session_is_refused_for_practice(self):
        frames_line = self.replay.split(b"\n# game", 1)[0]
        practice = tampered(self.replay, frames_line, frames_line + b"\n# practice load rewind")
        player = self.server.new_player("TRAINEE")
        status, reply = self.server.upload(player["token"], practice)
        self.assertEqual(status, 400, reply)
        self.assertTrue(reply["error"].startswith("practice: "), reply)
        self.assertIn("load, rewind", reply["error"])
        self.assertEqual(self.server.board(self.line["ship"]), [])

    def test_hostile_requests_get_their_status_and_store_nothing(self):
        player = self.server.new_player("HOST")
        token = {"Authorization": "Bearer " + player["token"]}
        new_player = "/api/v1/players"

        def name(text):
            return json.dumps({"name": text})

        cases = [
            ("no token", "POST", "/api/v1/runs", self.replay, {}, 401),
            ("an unknown token", "POST", "/api/v1/runs", self.replay,
             {"Authorization": "Bearer " + BAD_TOKEN}, 401),
            ("a short token", "POST", "/api/v1/runs", self.replay,
             {"Authorization": "Bearer abc"}, 401),
            ("a token with a quote", "POST", "/api/v1/runs", self.replay,
             {"Authorization": "Bearer " + "'" * 64}, 401),
            ("basic auth", "POST", "/api/v1/runs", self.replay,
             {"Authorization": "Basic " + player["token"]}, 401),
            ("a 1 MiB replay", "POST", "/api/v1/runs", b"#" * (1 << 20), token, 413),
            ("a 1 MiB player", "POST", new_player, b" " * (1 << 20), {}, 413),
            ("no replay", "POST", "/api/v1/runs", b"", token, 400),
            ("garbage", "POST", "/api/v1/runs", bytes(range(256)) * 8, token, 400),
            ("a replay with no finished game",
             "POST", "/api/v1/runs", self.replay.replace(b" end cleared", b" end quit"), token, 400),
            ("a name with HTML", "POST", new_player, name("<b>x</b>"), {}, 400),
            ("a name with SQL", "POST", new_player, name("x'; DROP TABLE"), {}, 400),
            ("a name with a newline", "POST", new_player, name("A\nB"), {}, 400),
            ("a name with a NUL", "POST", new_player, name("A\u0000B"), {}, 400),
            ("a name with an escape", "POST", new_player, name("\u001b[2J"), {}, 400),
            ("a name too long", "POST", new_player, name("A" * 13), {}, 400),
            ("an empty name", "POST", new_player, name(""), {}, 400),
            ("a name not ASCII", "POST", new_player, name("\u00c5CE"), {}, 400),
            ("a name that is a number", "POST", new_player, '{"name": 12}', {}, 400),
            ("a body that is no JSON", "POST", new_player, "name=ACE", {}, 400),
            ("ship 3", "GET", "/api/v1/boards/3", None, {}, 400),
            ("ship 0", "GET", "/api/v1/boards/0", None, {}, 400),
            ("ship -1", "GET", "/api/v1/boards/-1", None, {}, 400),
            ("period=foo", "GET", "/api/v1/boards/1?period=foo", None, {}, 400),
            ("limit=1000000000", "GET", "/api/v1/boards/1?limit=1000000000", None, {}, 400),
            ("limit=-1", "GET", "/api/v1/boards/1?limit=-1", None, {}, 400),
            ("around=x", "GET", "/api/v1/boards/1?around=x", None, {}, 400),
            ("run ../1", "GET", "/api/v1/runs/../1", None, {}, 404),
            ("run 1;DROP", "GET", "/api/v1/runs/1;DROP", None, {}, 404),
            ("run 1%20OR%201=1", "GET", "/api/v1/runs/1%20OR%201=1", None, {}, 404),
            ("run 99999999999999999999", "GET", "/api/v1/runs/99999999999999999999", None, {}, 404),
            ("run 0x1", "GET", "/api/v1/runs/0x1/replay", None, {}, 404),
            ("run 01", "GET", "/api/v1/runs/01", None, {}, 404),
            ("page run ../1", "GET", "/runs/..%2F1", None, {}, 404),
            ("an unknown path", "GET", "/api/v1/nothing", None, {}, 404),
        ]
        for what, method, path, body, headers, expected in cases:
            with self.subTest(what):
                status, data, reply_headers = self.server.request(method, path, body, headers)
                self.assertEqual(status, expected, data[:200])
                if path.startswith("/api/"):
                    self.assertIn("error", json.loads(data))
        # Nothing was stored: the next player and run take the next ids.
        self.assertEqual(self.server.new_player("NEXT")["player"], player["player"] + 1)
        status, reply = self.server.upload(player["token"], self.replay)
        self.assertEqual((status, reply["runs"][0]["id"]), (202, 1))
        status, reply = self.server.json("POST", new_player, name("host"))
        self.assertEqual(status, 409, reply)

    def test_look_alike_names_are_one_name(self):
        server = self.start("--names-per-hour", "100000", fresh=True)
        for first, alikes in (("OLIVER", ["0LIVER", "oliver", "O.L.I.V.E.R"]),
                              ("Bill", ["BiII", "B1LL", "bi ll"]),
                              ("ACE", ["ACE.", "ACE_", "AC E", "a-c-e"]),
                              ("SAM5", ["SAMS", "5AMS"])):
            server.new_player(first)
            for alike in alikes:
                with self.subTest(alike):
                    status, reply = server.json("POST", "/api/v1/players",
                                                json.dumps({"name": alike}))
                    self.assertEqual((status, reply["error"]),
                                     (409, "that name, or one that looks like it, is taken"))
        for bare in (".", "-", "...", "_ -"):
            with self.subTest(bare):
                status, reply = server.json("POST", "/api/v1/players", json.dumps({"name": bare}))
                self.assertEqual((status, reply["error"]),
                                 (400, "a name has at least one letter or digit"))
        server.new_player("ACE2")  # a name beside the look-alikes is still free

    def test_moderation_takes_entries_off_the_board_and_back(self):
        player = self.server.new_player("Mod Me")
        status, reply = self.server.upload(player["token"], self.replay)
        run = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(run)["status"], "accepted")
        ship = self.line["ship"]

        def shown(expected):
            self.shown(ship, "all", lambda e: e["name"], expected)

        for hide, show, what in (("hide", "unhide", str(run)), ("ban", "unban", "mod me")):
            with self.subTest(hide):
                self.moderate(hide, what)
                shown([])
                self.assertEqual(self.server.json("GET", "/api/v1/runs/%d" % run)[0], 200)
                self.moderate(show, what)
                shown(["Mod Me"])
        result = subprocess.run([board_lib.BOARD, "hide", "999", "--database", self.url],
                                cwd=self.scratch.path, stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 1)

    def test_limits_answer_429_and_503(self):
        limited = self.start("--names-per-hour", "1", "--runs-per-minute", "2", fresh=True)
        player = limited.new_player("FIRST")
        status, reply = limited.json("POST", "/api/v1/players", json.dumps({"name": "SECOND"}))
        self.assertEqual(status, 429, reply)
        # The second is the same game: the run already there, counted all the same.
        statuses = [limited.upload(player["token"], self.replay)[0] for _ in range(3)]
        self.assertEqual(statuses, [202, 200, 429])
        limited.stop()
        # One pending upload fills a queue of one: the boss run takes a second to re-play.
        queue = self.start("--queue", "1", "--workers", "1", fresh=True)
        player = queue.new_player("QUEUED")
        games = board_lib.distinct_replays(2)
        first, second = (queue.upload(player["token"], replay) for replay in (self.replay, games[0]))
        self.assertEqual((first[0], second[0]), (202, 503), second[1])
        # A full queue still takes a newcomer's first upload: it waits only for its turn.
        newcomer = queue.new_player("NEWCOMER")
        status, reply = queue.upload(newcomer["token"], games[1])
        self.assertEqual(status, 202, reply)
        self.assertEqual(queue.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")

    def test_bad_tokens_are_limited_per_address(self):
        # Behind a proxy each X-Real-IP is an address; without one, the header changes nothing.
        guessed = {"Authorization": "Bearer " + BAD_TOKEN}
        for proxied in (True, False):
            with self.subTest(behind_proxy=proxied):
                server = self.start(*(["--behind-proxy"] if proxied else []), fresh=True)
                player = server.new_player("GOOD%d" % proxied)

                def upload(token_headers, address):
                    headers = dict(token_headers, **{"X-Real-IP": address})
                    return server.request("POST", "/api/v1/runs", self.replay, headers)[0]

                statuses = [upload(guessed, "203.0.113.%d" % (i if not proxied else 1))
                            for i in range(21)]
                self.assertEqual(statuses, [401] * 20 + [429])
                good = {"Authorization": "Bearer " + player["token"]}
                self.assertEqual(upload(good, "203.0.113.1"), 429)
                self.assertEqual(upload(good, "203.0.113.2"), 202 if proxied else 429)
                server.stop()


class SqliteBoard(BoardSuite, unittest.TestCase):
    def database(self):
        return "sqlite:" + os.path.join(self.scratch.path, "board%d.db" % time.monotonic_ns())

    def test_a_second_server_on_the_file_refuses_to_start(self):
        # (Several servers on one PostgreSQL: board_reliability_test.)
        second = subprocess.run([board_lib.BOARD, "serve", "--listen", "127.0.0.1:0",
                                 "--database", self.url], cwd=self.scratch.path,
                                env=board_lib.scratch_env(self.scratch.path),
                                stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        lines = second.stderr.decode().splitlines()
        self.assertEqual(second.returncode, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("another varnox-board serve already uses", lines[0])
        # A killed owner leaves no lock behind.
        self.server.kill()
        self.start()

    def test_rejected_uploads_are_deleted_after_keep_rejected_days(self):
        cheat = self.server.new_player("CHEAT")["token"]
        runs = []
        for _ in range(2):
            status, reply = self.server.upload(cheat, tampered(
                self.replay, b" score %d " % self.line["score"], b" score 1 "))
            runs.append(reply["runs"][0]["id"])
            self.assertEqual(self.server.wait_verdict(runs[-1])["status"], "rejected")
        status, reply = self.server.upload(cheat, self.replay)
        fair = reply["runs"][0]["id"]
        self.assertEqual(self.server.wait_verdict(fair)["status"], "accepted")
        self.server.kill()
        # The first rejection and the accepted run are eight days old, the second six.
        db = sqlite3.connect(self.url[len("sqlite:"):])
        now = int(time.time())
        for run, age in ((runs[0], 8), (runs[1], 6), (fair, 8)):
            db.execute("UPDATE runs SET verified = ?, submitted = ? WHERE id = ?",
                       (now - age * 86400, now - age * 86400, run))
        db.commit()
        db.close()
        self.server = self.start("--keep-rejected", "7")
        deadline = time.monotonic() + 60
        while self.server.json("GET", "/api/v1/runs/%d" % runs[0])[0] != 404:
            self.assertLess(time.monotonic(), deadline, "run %d was never deleted" % runs[0])
            time.sleep(0.2)
        self.assertEqual(self.server.request("GET", "/api/v1/runs/%d/replay" % runs[0])[0], 404)
        for run in (runs[1], fair):
            self.assertEqual(self.server.json("GET", "/api/v1/runs/%d" % run)[0], 200)
        self.assertIn("varnox-board: deleted 1 rejected uploads older than 7 days",
                      self.server.lines)

    def test_old_look_alike_names_stay_and_block_new_ones(self):
        # Players a board before the folding let in: each keeps the name and token it has.
        self.server.kill()
        path = self.url[len("sqlite:"):]
        board_lib.as_second_schema(path)
        db = sqlite3.connect(path)
        db.executemany("INSERT INTO players (id, name, name_key, token_hash, created)"
                       " VALUES (?, ?, ?, ?, 0)", [(i, n, n.lower(), "%064x" % i) for i, n in
                                                   ((1, "ACE."), (2, "ace_"), (3, "A C E"),
                                                    (4, "B0B"))])
        db.commit()
        db.close()
        self.server = self.start()
        db = sqlite3.connect(path)
        self.assertEqual(db.execute("SELECT name, name_fold FROM players ORDER BY id").fetchall(),
                         [("ACE.", "ace"), ("ace_", "ace#2"), ("A C E", "ace#3"), ("B0B", "bob")])
        db.close()
        for alike in ("ACE", "BOB"):
            status, _ = self.server.json("POST", "/api/v1/players", json.dumps({"name": alike}))
            self.assertEqual(status, 409, alike)
        self.moderate("ban", "ace_")

    def test_an_older_boards_runs_are_ranked_after_the_migration(self):
        # Rows a board before the bests table kept: a tie, a hidden best, a run just before this
        # week's Monday 00:00 UTC and one at it.
        self.server.kill()
        path = self.url[len("sqlite:"):]
        today = datetime.datetime.now(datetime.timezone.utc)
        monday = datetime.datetime.combine(today.date() - datetime.timedelta(days=today.weekday()),
                                           datetime.time(), datetime.timezone.utc)
        week = int(monday.timestamp())
        board_lib.as_first_schema(path)
        db = sqlite3.connect(path)
        db.executemany("INSERT INTO players (id, name, name_key, token_hash, created)"
                       " VALUES (?, ?, ?, ?, 0)", [(i, n, n.lower(), "%064x" % i)
                                                   for i, n in ((1, "ALD"), (2, "BEA"), (3, "CYD"))])
        db.execute("INSERT INTO uploads (id, player, replay, submitted, status)"
                   " VALUES (1, 1, x'23', 0, 'done')")
        db.executemany("INSERT INTO runs (id, upload, game, player, ship, claimed, score, frames,"
                       " status, submitted, hidden) VALUES (?, 1, 1, ?, 1, 0, ?, 9, ?, ?, ?)", [
                           (1, 1, 500, "accepted", week - 1, 0),
                           (2, 1, 300, "accepted", week, 0),
                           (3, 2, 500, "accepted", week + 10, 0),
                           (4, 3, 900, "accepted", week, 1),
                           (5, 3, 950, "rejected", week, 0)])
        db.commit()
        db.close()
        self.server = self.start()

        def boards(expected_all, expected_week):
            for period, expected in (("all", expected_all), ("week", expected_week)):
                self.shown(1, period, lambda e: (e["rank"], e["name"], e["run"]), expected)

        boards([(1, "ALD", 1), (2, "BEA", 3)], [(1, "BEA", 3), (2, "ALD", 2)])
        self.moderate("unhide", "4")
        self.moderate("hide", "1")
        boards([(1, "CYD", 4), (2, "BEA", 3), (3, "ALD", 2)],
               [(1, "CYD", 4), (2, "BEA", 3), (3, "ALD", 2)])


class PostgresBoard(board_lib.OnPostgres, BoardSuite, unittest.TestCase):
    """The same cases on a PostgreSQL the test starts."""


if __name__ == "__main__":
    unittest.main()
