"""Whole games through the headless runner, checked against the stage's timeline.

Two recorded scripts drive the real game with seed 1: tests/scripts/park_corner.keys starts a game
and holds nothing once the ship is parked; tests/scripts/boss_run.keys (made by
tools/sim/find_route.py) flies ship 1 through the stage and destroys the boss. Frames are counted
from the first play frame as play frame 1.
"""

import json
import os
import re
import subprocess
import tempfile
import unittest

SIM = os.environ.get("VARNOX_SIM", "build/default/varnox-sim")
SCENE_PLAY, SCENE_GAME_OVER, SCENE_TITLE, SCENE_SORTIE, SCENE_RESULT, SCENE_SHIP_SELECT = 0, 1, 2, 4, 5, 9
BOSS_ENTER, BOSS_RISE, BOSS_DESCEND, BOSS_SPREAD, BOSS_SPIRAL = range(5)
TRACE_LINE = re.compile(r'^(\d+) (\w+) ?(.*)$')


def run_sim(keys, frames, dump_only, trace_only=None, dump_frames=None, dump_map=False):
    """Runs the game; returns {frame: state} and the trace as (frame, operation, args) tuples."""
    with tempfile.TemporaryDirectory() as scratch:
        trace_path = os.path.join(scratch, "trace.txt")
        args = [SIM, "--frames", str(frames), "--seed", "1", "--keys", keys, "--dump", "-",
                "--dump-only", ",".join(dump_only)]
        if dump_frames:
            args += ["--dump-frames", dump_frames]
        if dump_map:
            args.append("--dump-map")
        if trace_only:
            args += ["--trace", trace_path, "--trace-only", ",".join(trace_only)]
        result = subprocess.run(args, capture_output=True, text=True, check=True)
        states = {}
        for line in result.stdout.splitlines():
            state = json.loads(line)
            states[state["frame"]] = state
        trace = []
        if trace_only:
            with open(trace_path, encoding="utf-8") as lines:
                for line in lines:
                    frame, operation, rest = TRACE_LINE.match(line.rstrip("\n")).groups()
                    trace.append((int(frame), operation, rest))
    return states, trace


def runs(values):
    """[(value, length)] of consecutive equal values."""
    out = []
    for value in values:
        if out and out[-1][0] == value:
            out[-1][1] += 1
        else:
            out.append([value, 1])
    return [tuple(run) for run in out]


class ParkedShip(unittest.TestCase):
    """Holding nothing in play: the climb, the banner, the warning, the siren and the boss."""

    @classmethod
    def setUpClass(cls):
        cls.states, cls.trace = run_sim(
            "tests/scripts/park_corner.keys", 5800,
            ["scene", "lives", "scrollY", "warningRed", "warningTimer", "sirenStarted", "bosses"],
            trace_only=["PrintText", "PrintTextF", "PlayClip", "StopClip"])
        # A dump is taken after its frame, so it shows the scene of the next frame.
        cls.first = min(f for f, s in cls.states.items() if s["scene"] == SCENE_PLAY) + 1

    def play_frame(self, frame):
        return frame - self.first + 1

    def frames_with(self, operation, text):
        return [self.play_frame(f) for f, op, args in self.trace if op == operation and text in args]

    def test_title_ship_select_and_sortie_lead_into_play(self):
        scenes = runs(self.states[f]["scene"] for f in sorted(self.states))
        self.assertEqual([scene for scene, _ in scenes[:4]],
                         [SCENE_TITLE, SCENE_SHIP_SELECT, SCENE_SORTIE, SCENE_PLAY])
        self.assertEqual(scenes[2][1], 142, "the sortie lasts 142 frames with no key")
        self.assertEqual(self.states[5800]["scene"], SCENE_PLAY, "the parked ship survives")

    def test_the_view_climbs_a_pixel_a_frame_then_rests_at_the_top(self):
        for n in (1, 2, 100, 4480, 4481, 4482, 5000):
            with self.subTest(play_frame=n):
                expected = max(4480 - n, -1)
                self.assertEqual(self.states[self.first + n - 1]["scrollY"], expected)

    def test_banner_shows_in_play_frames_2_to_160(self):
        frames = self.frames_with("PrintTextF", '"stage1"')
        self.assertEqual(frames, list(range(2, 161)))

    def test_warning_flashes_for_119_frames_with_its_red_cycling(self):
        warnings = [(self.play_frame(f), args) for f, op, args in self.trace
                    if op == "PrintText" and '"WARNING"' in args]
        self.assertEqual([n for n, _ in warnings], list(range(4482, 4601)))
        reds = [int(re.search(r"#([0-9a-f]{2})0000", args).group(1), 16) for _, args in warnings]
        cycle = [30, 60, 90, 120, 150, 180, 210, 240, 0]
        self.assertEqual(reds, [cycle[i % 9] for i in range(119)])
        self.assertEqual(self.states[self.first + 4600 - 1]["warningTimer"], 119)

    def test_siren_starts_once_and_stops_when_the_boss_enters(self):
        plays = [(self.play_frame(f), args) for f, op, args in self.trace
                 if op == "PlayClip" and "ui-n.wav" in args]
        self.assertEqual(plays, [(4482, "./data/ui-n.wav 3 1")])
        stops = self.frames_with("StopClip", "ui-n.wav")
        last = self.play_frame(5800)
        self.assertEqual(stops, list(range(4601, last + 1)))

    def test_boss_enters_and_runs_its_phases(self):
        boss_frames = [f for f in sorted(self.states) if self.states[f]["bosses"]]
        entry = boss_frames[0]
        self.assertEqual(self.play_frame(entry), 4601)
        self.assertEqual(self.states[entry]["bosses"][0]["y"], -120)
        self.assertEqual(self.states[entry + 1]["bosses"][0]["y"], -119)
        phases = runs(self.states[f]["bosses"][0]["work"][0] for f in boss_frames)
        # The first run counts the entry frame itself, before the boss's first move.
        self.assertEqual(phases[:7], [(BOSS_ENTER, 121), (BOSS_RISE, 61), (BOSS_DESCEND, 61),
                                      (BOSS_SPREAD, 301), (BOSS_RISE, 61), (BOSS_DESCEND, 61),
                                      (BOSS_SPIRAL, 301)])
        attack = [f for f in boss_frames if self.states[f]["bosses"][0]["work"][0] >= BOSS_SPREAD]
        self.assertTrue(all(self.states[f]["bosses"][0]["y"] == 1 for f in attack))


class BossRun(unittest.TestCase):
    """A scripted player that fires throughout, weaves through the climb and sits under the boss."""

    @classmethod
    def setUpClass(cls):
        keys = "tests/scripts/boss_run.keys"
        cls.states, cls.trace = run_sim(
            keys, 8300, ["scene", "score", "lives", "shipType", "playerSpeedX", "shipChoice",
                         "stageClear", "playerDown"],
            trace_only=["PrintTextF", "BlitPicture", "PlayClip"])
        cls.scenes = runs(cls.states[f]["scene"] for f in sorted(cls.states))

    def test_the_game_runs_its_whole_course(self):
        order = [scene for scene, _ in self.scenes]
        self.assertEqual(order, [SCENE_TITLE, SCENE_SHIP_SELECT, SCENE_SORTIE, SCENE_PLAY,
                                 SCENE_RESULT, SCENE_TITLE, SCENE_SHIP_SELECT],
                         "regenerate tests/scripts/boss_run.keys with tools/sim/find_route.py "
                         "if the stage has changed")

    def test_ship_1_flies_at_speed_4(self):
        play = next(f for f in sorted(self.states) if self.states[f]["scene"] == SCENE_PLAY)
        self.assertEqual((self.states[play]["shipType"], self.states[play]["playerSpeedX"]), (1, 4))

    def test_score_rises_by_100_for_each_enemy_destroyed(self):
        frames = sorted(f for f in self.states if self.states[f]["scene"] == SCENE_PLAY)
        explosions = {}
        for f, op, args in self.trace:
            if op == "PlayClip" and args.startswith("./data/b.wav"):
                explosions[f] = explosions.get(f, 0) + 1
        rises = 0
        for before, after in zip(frames, frames[1:]):
            gain = self.states[after]["score"] - self.states[before]["score"]
            if gain:
                rises += 1
                self.assertEqual(gain % 100, 0)
                self.assertLessEqual(gain // 100, explosions.get(after, 0),
                                     "each destroyed enemy also starts the explosion sound")
        self.assertGreater(rises, 50)

    def test_lives_are_lost_to_enemy_fire(self):
        lives = [self.states[f]["lives"] for f in sorted(self.states)
                 if self.states[f]["scene"] == SCENE_PLAY]
        self.assertEqual(lives[0], 5)
        self.assertLess(lives[-1], 5)
        self.assertTrue(all(b - a in (0, 1) for a, b in zip(lives[1:], lives)))

    def test_result_tally_then_title_then_ship_1_is_offered_again(self):
        result = next(f for f in sorted(self.states) if self.states[f]["scene"] == SCENE_RESULT)
        lives = self.states[result]["lives"]
        tally = [args for f, op, args in self.trace if op == "PrintTextF" and f > result]
        self.assertTrue(any(f"\"残機ボーナス : {lives * 100}\"" in args for args in tally))
        self.assertTrue(any("\"ボス破壊ボーナス : 5000\"" in args for args in tally))
        self.assertTrue(any(f"\"合計 得点 : {lives * 100 + 5000}\"" in args for args in tally))
        select = max(f for f, s in self.states.items() if s["scene"] == SCENE_SHIP_SELECT)
        self.assertEqual(self.states[select]["shipChoice"], 1)
        shown = [args for f, op, args in self.trace if op == "BlitPicture" and f == select]
        self.assertTrue(any("jikidetect2.png" in args for args in shown), shown)


class Crater(unittest.TestCase):
    """A ground base destroyed in the boss run leaves its 2 x 2 crater in the map."""

    def test_a_destroyed_base_leaves_chips_8_9_over_30_31(self):
        states, _ = run_sim("tests/scripts/boss_run.keys", 4800, ["scene"],
                            dump_frames="1,4800", dump_map=True)

        def craters(chips):
            found = set()
            for row in range(299):
                for col in range(19):
                    i = row * 20 + col
                    if (chips[i], chips[i + 1], chips[i + 20], chips[i + 21]) == (8, 9, 30, 31):
                        found.add((col, row))
            return found

        before, after = craters(states[1]["chip"]), craters(states[4800]["chip"])
        self.assertEqual(before, set())
        self.assertTrue(after, "no base was destroyed on the way up")


if __name__ == "__main__":
    unittest.main()
