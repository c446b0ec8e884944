"""Whose a run is, on a real varnox-board against SQLite and against a PostgreSQL the test starts:
ACE's accepted run, downloaded and uploaded by THIEF, is on no board under THIEF, for an open run
and a sealed one (a session on ACE's ticket) and for every textual variant of the file; claims
are one game per line; Idempotency-Key gives the first answer again; tickets expire and are one
session each; a --sealed-only board ranks sealed runs alone; the migration hides stored copies."""

import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402


def bearer(player):
    return {"Authorization": "Bearer " + player["token"]}


def replaced(replay, old, new):
    assert old in replay, old
    return replay.replace(old, new, 1)


def spans(replay):
    """The body's spans as (from, to, line), in order."""
    found = []
    for line in replay.split(b"\n"):
        match = re.match(rb"^(\d+)(?:-(\d+))? ", line)
        if match:
            found.append((int(match[1]), int(match[2] or match[1]), line))
    return found


def with_span(replay, line, frame):
    """replay with the span line (at frame, no span there yet) put in its place."""
    body = spans(replay)
    assert not any(first <= frame <= last for first, last, _ in body), frame
    after = next((text for first, _, text in body if first > frame), b"# end")
    return replaced(replay, b"\n" + after + b"\n", b"\n" + line + b"\n" + after + b"\n")


def split_first_long_span(replay):
    first, last, line = next(s for s in spans(replay) if s[1] - s[0] > 2)
    keys = line.split(b" ", 1)[1]
    middle = (first + last) // 2
    return replaced(replay, b"\n" + line + b"\n", b"\n%d-%d %s\n%d-%d %s\n" % (
        first, middle, keys, middle + 1, last, keys))


def frame_outside_spans(replay, after):
    taken = [(a, b) for a, b, _ in spans(replay)]
    return next(f for f in range(after + 1, 10 ** 6) if not any(a <= f <= b for a, b in taken))


# Every one is the same game as the file it is made from (line 1 of each: what it changes).
VARIANTS = {
    "CRLF line ends": lambda r, g: r.replace(b"\n", b"\r\n"),
    "trailing spaces": lambda r, g: re.sub(rb"^(\d.*)$", rb"\1  ", r, flags=re.M),
    "blank lines": lambda r, g: replaced(r, b"\n# end\n", b"\n\n\n# end\n"),
    "tabs in the header": lambda r, g: re.sub(rb"^# (seed|frames) ", rb"#\t\1\t", r, flags=re.M),
    "another date": lambda r, g: re.sub(rb"^# date \S+", b"# date 2030-01-01T00:00:00Z", r,
                                        flags=re.M),
    "seed with a leading zero": lambda r, g: re.sub(rb"^# seed (\d+)", rb"# seed 0\1", r,
                                                    flags=re.M),
    "larger frames": lambda r, g: re.sub(rb"^# frames (\d+)",
                                         lambda m: b"# frames %d" % (int(m[1]) + 500), r,
                                         flags=re.M),
    "swapped header lines": lambda r, g: re.sub(rb"^(# version \S+)\n(# date \S+)\n",
                                                rb"\2\n\1\n", r, flags=re.M),
    "ship name dropped": lambda r, g: re.sub(rb" \(TYPE-[AB]\)$", b"", r, flags=re.M),
    "a span split in two": lambda r, g: split_first_long_span(r),
    "a key the sortie never reads": lambda r, g: with_span(r, b"150 up", 150),
    "a key after the game's end": lambda r, g: with_span(
        r, b"%d up" % frame_outside_spans(r, g["last"]), frame_outside_spans(r, g["last"])),
}


class OwnershipSuite:
    """The cases; a subclass says which database the server gets."""

    def database(self):
        raise NotImplementedError

    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)
        self.url = self.database()
        self.server = self.start()
        self.ace = self.server.new_player("ACE")
        self.thief = self.server.new_player("THIEF")

    def start(self, *options):
        server = board_lib.Board(self.url, self.scratch.sub("server%d" % time.monotonic_ns()),
                                 "--runs-per-minute", "1000", *options)
        self.addCleanup(server.stop)
        return server

    def ticket(self, player, server=None):
        status, reply, headers = (server or self.server).request("POST", "/api/v1/tickets", b"",
                                                                 bearer(player))
        self.assertEqual(status, 201, reply)
        self.assertEqual(headers.get("Cache-Control"), "no-store")
        return json.loads(reply)

    def sealed_replay(self, ticket):
        """The boss route played from the ticket's seed, as the game records a sealed session
        (long enough for its game to end, however the seed plays it)."""
        def record(frames):
            with tempfile.TemporaryDirectory() as folder:
                return subprocess.run([board_lib.RECORD, board_lib.BOSS_KEYS, str(ticket["seed"]),
                                       str(frames)], check=True, cwd=board_lib.ROOT,
                                      env=board_lib.scratch_env(folder),
                                      stdout=subprocess.PIPE).stdout
        # Ended soon after its first game, so that no idle game after it is in the file.
        replay = record(board_lib.game_line(record(20000))["last"] + 2)
        return re.sub(rb"^(# seed \d+\n)", rb"\1# ticket %d\n" % ticket["ticket"], replay,
                      flags=re.M)

    def accepted(self, player, replay):
        status, reply = self.server.upload(player["token"], replay)
        self.assertEqual(status, 202, reply)
        run = self.server.wait_verdict(reply["runs"][0]["id"])
        self.assertEqual(run["status"], "accepted", run)
        return run

    def refused_or_rejected(self, replay, player, reason):
        """THIEF's upload of replay: refused at once, or rejected once verified; the reason."""
        status, reply = self.server.upload(player["token"], replay)
        if status != 202:
            self.assertIn(status, (403, 409, 410, 422), reply)
            self.assertRegex(reply["error"], reason)
            return status
        for run in reply["runs"]:
            verdict = self.server.wait_verdict(run["id"])
            self.assertEqual(verdict["status"], "rejected", verdict)
            self.assertRegex(verdict["reason"], reason)
        return status

    def assert_not_ranked(self, name):
        for ship in (1, 2):
            for period in ("all", "week"):
                self.assertNotIn(name, [e["name"] for e in self.server.board(ship, period)])

    def download(self, run):
        status, data, _ = self.server.request("GET", "/api/v1/runs/%d/replay" % run["id"])
        self.assertEqual(status, 200)
        return data

    def test_an_open_run_and_its_variants_stay_the_first_uploaders(self):
        run = self.accepted(self.ace, board_lib.boss_replay())
        self.assertFalse(run["sealed"])
        self.assertRegex(run["identity"], "^[0-9a-f]{64}$")
        stolen = self.download(run)
        line = board_lib.game_line(stolen)
        same_game = r"same game as run %d by ACE" % run["id"]
        for name, variant in [("the file as downloaded", lambda r, g: r), *VARIANTS.items()]:
            with self.subTest(name):
                copy = variant(stolen, line)
                self.refused_or_rejected(copy, self.thief, same_game)
                # ACE sending it again: the run already there, or (keys the game never read,
                # seen only by the re-play) a new upload refused as the same game.
                status, reply = self.server.upload(self.ace["token"], copy)
                if status == 200:
                    self.assertEqual([r["id"] for r in reply["runs"]], [run["id"]])
                else:
                    self.assertEqual(status, 202, reply)
                    verdict = self.server.wait_verdict(reply["runs"][0]["id"])
                    self.assertEqual(verdict["status"], "rejected")
                    self.assertIn(same_game, verdict["reason"])
        self.assert_not_ranked("THIEF")
        self.assertEqual([e["run"] for e in self.server.board(run["ship"])], [run["id"]])
        status, page, _ = self.server.request("GET", "/?ship=%d&period=all" % run["ship"])
        self.assertIn(b"<td>open</td>", page)

    def test_a_sealed_run_is_its_tickets_players_alone(self):
        ticket = self.ticket(self.ace)
        run = self.accepted(self.ace, self.sealed_replay(ticket))
        self.assertTrue(run["sealed"])
        self.assertEqual(run["ticket"], ticket["ticket"])
        stolen = self.download(run)
        self.assertIn(b"# ticket %d\n" % ticket["ticket"], stolen)
        # As it is: the ticket is ACE's.
        self.assertEqual(self.refused_or_rejected(stolen, self.thief, "issued to another player"),
                         403)
        # Its ticket line dropped: an open copy of ACE's game.
        open_copy = replaced(stolen, b"# ticket %d\n" % ticket["ticket"], b"")
        self.refused_or_rejected(open_copy, self.thief, r"same game as run %d by ACE" % run["id"])
        # On THIEF's own ticket: another seed, and the keys no longer make that game.
        own = self.ticket(self.thief)
        moved = re.sub(rb"^# seed \d+\n# ticket \d+\n",
                       b"# seed %d\n# ticket %d\n" % (own["seed"], own["ticket"]), stolen,
                       flags=re.M)
        self.refused_or_rejected(moved, self.thief, "in the re-play|the re-play holds")
        # THIEF's ticket with ACE's seed left in place.
        mixed = replaced(stolen, b"# ticket %d\n" % ticket["ticket"],
                         b"# ticket %d\n" % own["ticket"])
        self.refused_or_rejected(mixed, self.thief, "seed is not the seed of its ticket")
        self.assert_not_ranked("THIEF")
        entries = self.server.board(run["ship"])
        self.assertEqual([(e["name"], e["sealed"]) for e in entries], [("ACE", True)])
        status, page, _ = self.server.request("GET", "/?ship=%d&period=all" % run["ship"])
        self.assertIn(b"<td>sealed</td>", page)
        status, page, _ = self.server.request("GET", "/runs/%d" % run["id"])
        self.assertIn(b"sealed (ticket %d)" % ticket["ticket"], page)

    def test_a_ticket_is_good_for_one_session_until_it_expires(self):
        ticket = self.ticket(self.ace)
        first = self.sealed_replay(ticket)
        self.accepted(self.ace, first)
        # Another session on the same ticket: the same seed, other keys.
        other = replaced(first, b"\n2 z\n", b"\n2 z\n3 left\n")
        status, reply = self.server.upload(self.ace["token"], other)
        self.assertEqual(status, 409, reply)
        self.assertIn("used by another session", reply["error"])
        status, reply = self.server.upload(self.ace["token"], replaced(
            first, b"# ticket %d" % ticket["ticket"], b"# ticket 999999"))
        self.assertEqual(status, 422, reply)
        # A ticket issued longer ago than the board keeps them.
        late = self.ticket(self.ace)
        self.server.stop()
        self.server = self.start("--ticket-days", "1")
        self.set_issued(late["ticket"], int(time.time()) - 2 * 86400)
        status, reply = self.server.upload(self.ace["token"], self.sealed_replay(late))
        self.assertEqual(status, 410, reply)
        self.assertIn("expired", reply["error"])

    def test_each_game_line_claims_one_game(self):
        replay = board_lib.boss_replay()
        line = re.search(rb"^# game 1 .*$", replay, re.M)[0]
        many = replaced(replay, line + b"\n", b"".join(
            re.sub(rb"^# game 1 ", b"# game %d " % n, line) + b"\n" for n in range(1, 65)))
        status, reply = self.server.upload(self.ace["token"], many)
        self.assertEqual(status, 400, reply)
        self.assertIn("each game line claims a game of its own", reply["error"])
        # A second line claiming a game where the file holds none: the whole file is refused.
        game = board_lib.game_line(replay)
        extra = b"# game 2 ship 1 score 0 frames %d-%d end game-over\n" % (game["last"] + 2,
                                                                           game["last"] + 3)
        status, reply = self.server.upload(self.ace["token"],
                                           replaced(replay, line + b"\n", line + b"\n" + extra))
        self.assertEqual(status, 202, reply)
        verdicts = [self.server.wait_verdict(r["id"]) for r in reply["runs"]]
        self.assertEqual([v["status"] for v in verdicts], ["rejected", "rejected"])
        self.assertIn("the re-play holds 1 of them", verdicts[0]["reason"])

    def test_an_idempotency_key_gets_the_first_answer_again(self):
        replay = board_lib.boss_replay()
        key = dict(bearer(self.ace), **{"Idempotency-Key": "outbox-file-1"})
        first = self.server.json("POST", "/api/v1/runs", replay, key)
        self.assertEqual(first[0], 202, first)
        self.server.wait_verdict(first[1]["runs"][0]["id"])
        self.assertEqual(self.server.json("POST", "/api/v1/runs", replay, key), first)
        # The key is the player's own: THIEF using it is answered for THIEF's upload.
        status, reply = self.server.json("POST", "/api/v1/runs", replay,
                                         dict(bearer(self.thief), **{"Idempotency-Key": "outbox-file-1"}))
        self.assertEqual(status, 409, reply)
        status, reply = self.server.json("POST", "/api/v1/runs", replay,
                                         dict(key, **{"Idempotency-Key": "two words"}))
        self.assertEqual(status, 400, reply)

    def test_a_sealed_only_board_ranks_sealed_runs_alone(self):
        open_run = self.accepted(self.ace, board_lib.boss_replay())
        self.server.stop()
        self.server = self.start("--sealed-only")
        self.assertEqual(self.server.board(open_run["ship"]), [])
        sealed = self.accepted(self.thief, self.sealed_replay(self.ticket(self.thief)))
        self.assertEqual([(e["name"], e["sealed"]) for e in self.server.board(sealed["ship"])],
                         [("THIEF", True)])


class SqliteOwnership(OwnershipSuite, unittest.TestCase):
    def database(self):
        self.path = os.path.join(self.scratch.path, "board%d.db" % time.monotonic_ns())
        return "sqlite:" + self.path

    def set_issued(self, ticket, issued):
        db = sqlite3.connect(self.path)
        db.execute("UPDATE tickets SET issued = ? WHERE id = ?", (issued, ticket))
        db.commit()
        db.close()

    def test_the_migration_hides_stored_copies_after_the_first(self):
        run = self.accepted(self.ace, board_lib.boss_replay())
        self.server.stop()
        # What a board before identities kept: THIEF's copy of ACE's run, accepted and ranked.
        db = sqlite3.connect(self.path)
        db.executescript("""
            INSERT INTO uploads (id, player, replay, submitted, status)
              SELECT 2, 2, replay, submitted + 60, 'done' FROM uploads WHERE id = 1;
            INSERT INTO runs (id, upload, game, player, ship, claimed, score, frames, status,
                              submitted, verified)
              SELECT 2, 2, game, 2, ship, claimed, score, frames, 'accepted', submitted + 60,
                     verified FROM runs WHERE id = 1;
            INSERT INTO bests (ship, period_start, player, run, score)
              SELECT ship, period_start, 2, 2, score FROM bests WHERE run = 1;
            DELETE FROM identities; DELETE FROM upload_keys;""")
        db.commit()
        db.close()
        board_lib.as_third_schema(self.path)
        self.server = self.start()
        deadline = time.monotonic() + board_lib.VERDICT_WAIT
        while not self.server.json("GET", "/api/v1/runs/2")[1]["hidden"]:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.1)
        copy = self.server.json("GET", "/api/v1/runs/2")[1]
        self.assertEqual(copy["status"], "accepted")
        self.assertIn("same game as run %d by ACE" % run["id"], copy["reason"])
        first = self.server.json("GET", "/api/v1/runs/1")[1]
        self.assertFalse(first["hidden"])
        self.assertFalse(first["sealed"])
        self.assertEqual(first["identity"], run["identity"])
        self.assert_not_ranked("THIEF")


class PostgresOwnership(board_lib.OnPostgres, OwnershipSuite, unittest.TestCase):
    def set_issued(self, ticket, issued):
        name = re.search(r"///(\w+)", self.url)[1]
        subprocess.run([os.path.join(board_lib.PG_BIN, "psql"), "-q", "-h",
                        self.postgres.socket, "-U", "board", "-d", name, "-c",
                        "UPDATE tickets SET issued = %d WHERE id = %d" % (issued, ticket)],
                       check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    unittest.main()
