"""The board's verification worker and the runner's --verify re-play alike: on a table of replays
(held, tampered, of another version, several games), `varnox-board verify-worker` gives each
finished game the verdict and the reason that `varnox-sim --verify` prints for it, and leaves the
quit games out. A command line other than the one the board writes is refused."""

import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "board"))
import board_lib  # noqa: E402

WORKER = [board_lib.BOARD, "verify-worker", "--data", board_lib.ROOT, "--max-game-frames", "0"]
VERDICT_LINE = re.compile(r"^game (\d+)(?: ship \d score \d+)?: (.*)$")


def tampered(replay, old, new):
    assert old in replay, old
    return replay.replace(old, new, 1)


class WorkerTest(unittest.TestCase):
    def setUp(self):
        self.scratch = board_lib.Scratch()
        self.addCleanup(self.scratch.remove)

    def worker(self, replay, command=WORKER):
        out = subprocess.run(command, input=replay, stdout=subprocess.PIPE, check=True,
                             cwd=self.scratch.path, env=board_lib.scratch_env(self.scratch.path),
                             timeout=board_lib.VERDICT_WAIT).stdout
        return json.loads(out)

    def runner(self, replay):
        """{game: (ok, reason)} as the runner's --verify prints them."""
        path = os.path.join(self.scratch.path, "run.replay")
        with open(path, "wb") as f:
            f.write(replay)
        out = subprocess.run([board_lib.SIM, "--verify", path], stdout=subprocess.PIPE,
                             cwd=board_lib.ROOT, timeout=board_lib.VERDICT_WAIT).stdout.decode()
        verdicts = {}
        for line in out.splitlines():
            game, said = VERDICT_LINE.match(line).groups()
            verdicts[int(game)] = (said == "ok", "" if said == "ok" else said)
        return verdicts

    def test_the_worker_and_the_runner_give_the_same_verdicts(self):
        boss = board_lib.boss_replay()
        line = board_lib.game_line(boss)
        score, first, last = line["score"], line["first"], line["last"]
        cases = {
            "the boss run": boss,
            "three games, the last quit": board_lib.three_games_replay(),
            "a higher score": tampered(boss, b" score %d " % score, b" score %d " % (score + 100)),
            "one key span changed": tampered(boss, b"\n1448-3871 z\n", b"\n1448-3871 z+left\n"),
            "another version": tampered(boss, b"# version 1.0.0", b"# version 0.9.1"),
            "a shorter game": tampered(boss, b" frames %d-%d " % (first, last),
                                       b" frames %d-%d " % (first, last - 50)),
        }
        for name, replay in cases.items():
            with self.subTest(name):
                answer = self.worker(replay)
                self.assertIn("verdicts", answer, answer)
                runner = self.runner(replay)
                runs = {game for game, _, _, end in board_lib.game_lines(replay) if end != "quit"}
                self.assertEqual({v["game"] for v in answer["verdicts"]}, runs)
                for verdict in answer["verdicts"]:
                    self.assertEqual((verdict["ok"], verdict["reason"]), runner[verdict["game"]])
        self.assertEqual([v["ok"] for v in self.worker(boss)["verdicts"]], [True])

    def test_a_command_line_the_board_does_not_write_is_refused(self):
        for command in (WORKER[:4], WORKER[:5] + ["many"], WORKER[:2] + ["--max-game-frames", "0",
                                                                          "--data", board_lib.ROOT]):
            with self.subTest(command=command[2:]):
                answer = self.worker(board_lib.boss_replay(), command)
                self.assertEqual(answer, {"error": "the verifier's command line does not read"})


if __name__ == "__main__":
    unittest.main()
