"""The verification queue is fair: one player's backlog never holds another's run (claims go round
the players), and each player and each address may hold only so many uploads and frames of it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

UNLIMITED = ("--runs-per-minute", "100000", "--names-per-hour", "100000")


class Queue(unittest.TestCase):
    def board(self, *options):
        _, server = board_lib.sqlite_board(self, *UNLIMITED, "--workers", "1", *options)
        return server

    def test_a_flood_of_one_player_holds_no_other_players_run(self):
        server = self.board("--queue-per-player", "100")
        flooder = server.new_player("FLOOD")["token"]
        flood = []
        # Thirteen games: one file sent again would be the same game, its run given back.
        *flooding, honest = board_lib.distinct_replays(13)
        for replay in flooding:
            status, reply = server.upload(flooder, replay)
            self.assertEqual(status, 202, reply)
            flood.append(reply["runs"][0]["id"])
        status, reply = server.upload(server.new_player("HONEST")["token"], honest)
        self.assertEqual(server.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")
        # Verified next after the run the worker had in hand, ahead of the flood's others.
        pending = [run for run in flood if server.json("GET", "/api/v1/runs/%d" % run)[1]["status"]
                   == "pending"]
        self.assertGreaterEqual(len(pending), len(flood) - 3, pending)

    def test_each_player_and_address_holds_a_capped_share(self):
        # The boss run's budget is its 8197 frames to the tally's end: two fit in 20000.
        cases = (
            ("uploads", ("--queue-per-player", "2"), "uploads"),
            ("frames", ("--frames-per-player", "20000"), "frames"),
        )
        for name, options, what in cases:
            with self.subTest(name):
                server = self.board(*options)
                first = server.new_player("FIRST" + name[:3])["token"]
                # Four games of the boss run's length (keys on the title that change nothing).
                games = [board_lib.boss_variant(span) for span in ("1 up", "3 down", "4 left", "6 left")]
                for game in games[:2]:
                    self.assertEqual(server.upload(first, game)[0], 202)
                status, reply = server.upload(first, games[2])
                self.assertEqual(status, 429, reply)
                self.assertRegex(reply["error"], r"^this player has \d+ %s waiting" % what)
                # Another player from the same address (127.0.0.1) shares the address's cap.
                second = server.new_player("SECOND" + name[:3])["token"]
                status, reply = server.upload(second, games[3])
                self.assertEqual(status, 429, reply)
                self.assertRegex(reply["error"], r"^this address has \d+ %s waiting" % what)


if __name__ == "__main__":
    unittest.main()
