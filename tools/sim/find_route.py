"""Finds a keys script that flies a whole game through to the boss's defeat, for the end-to-end test.

The game is deterministic for a given seed, so a fixed script replays exactly. This tool builds one:
it picks ship 1 on the ship-select screen, lets the sortie run, then holds fire all the way and
re-rolls the moves just before each loss of a life until the ship reaches the boss unharmed; under
the boss it holds still and fires until the boss falls. After the tally it opens the ship select
once more. Run it again whenever the map or the enemies change:

    /usr/bin/python3 tools/sim/find_route.py [--sim build/default/varnox-sim] [--seed 1]

and it rewrites tests/scripts/boss_run.keys.
"""

import argparse
import json
import random
import subprocess
import tempfile

MOVES = ["", "left", "right", "up", "down", "up+left", "up+right", "down+left", "down+right"]
SEGMENT = 8           # frames per move of the climb
PREFIX = ["2 z", "5 right", "7 z"]  # title: start; ship select: toggle to ship 1, confirm
BOSS_ENTRY = 4600     # play frames until the boss enters
BOSS_SPOT = (184, 180)  # under the boss's centre
SHIP_SPEED = 4
SCENE_PLAY, SCENE_TITLE, SCENE_RESULT, SCENE_SHIP_SELECT = 0, 2, 5, 9


class Sim:
    def __init__(self, path, seed):
        self.path, self.seed = path, seed
        self.keys = tempfile.NamedTemporaryFile("w", suffix=".keys", delete=False).name

    def run(self, lines, frames, dump_frames):
        with open(self.keys, "w") as out:
            out.write("\n".join(lines) + "\n")
        result = subprocess.run(
            [self.path, "--frames", str(frames), "--seed", str(self.seed), "--keys", self.keys,
             "--dump", "-", "--dump-frames", ",".join(str(f) for f in dump_frames)],
            capture_output=True, text=True, check=True)
        return [json.loads(line) for line in result.stdout.splitlines()]


def climb_lines(first_play_frame, moves):
    """Keys lines for the climb: fire held throughout, one move per segment, equal runs merged."""
    lines, i = [], 0
    while i < len(moves):
        j = i
        while j + 1 < len(moves) and moves[j + 1] == moves[i]:
            j += 1
        start = first_play_frame + i * SEGMENT
        end = first_play_frame + (j + 1) * SEGMENT - 1
        lines.append(f"{start}-{end} z" + ("+" + moves[i] if moves[i] else ""))
        i = j + 1
    return lines


def first_loss(sim, first_play_frame, moves, upto):
    frames = range(first_play_frame, upto + 1, 4)
    for state in sim.run(PREFIX + climb_lines(first_play_frame, moves), upto, frames):
        if state["scene"] == SCENE_PLAY and state["playerDown"] == 1 and state["invincible"] == 0:
            return state["frame"]
    return None


def clear_climb(sim, first_play_frame, rng):
    moves = [""] * (BOSS_ENTRY // SEGMENT + 1)
    goal = first_play_frame + BOSS_ENTRY
    while (loss := first_loss(sim, first_play_frame, moves, goal)) is not None:
        segment = (loss - first_play_frame) // SEGMENT
        for attempt in range(200):
            width = 4 + attempt // 10 * 3
            trial = list(moves)
            for i in range(max(0, segment - width), segment + 1):
                trial[i] = rng.choice(MOVES)
            later = first_loss(sim, first_play_frame, trial, min(goal, loss + 400))
            if later is None or later > loss + SEGMENT:
                moves = trial
                break
        else:
            raise SystemExit(f"no way past the loss in frame {loss}")
        print(f"loss in frame {loss} avoided", flush=True)
    return moves


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default="build/default/varnox-sim")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="tests/scripts/boss_run.keys")
    args = parser.parse_args()
    sim = Sim(args.sim, args.seed)
    rng = random.Random(args.seed)

    states = sim.run(PREFIX, 400, range(1, 401))
    first_play_frame = next(s["frame"] for s in states if s["scene"] == SCENE_PLAY)
    moves = clear_climb(sim, first_play_frame, rng)

    lines = PREFIX + climb_lines(first_play_frame, moves)
    at = first_play_frame + len(moves) * SEGMENT
    ship = sim.run(lines, at, [at - 1])[0]
    dx = int(ship["playerX"]) - BOSS_SPOT[0]
    dy = int(ship["playerY"]) - BOSS_SPOT[1]
    for key, distance in (("left" if dx > 0 else "right", abs(dx)), ("up" if dy > 0 else "down", abs(dy))):
        steps = distance // SHIP_SPEED
        if steps:
            lines.append(f"{at}-{at + steps - 1} z+{key}")
            at += steps
    lines.append(f"{at}-{at + 20000} z")

    horizon = at + 20000
    states = sim.run(lines, horizon, range(at, horizon + 1, 10))
    result = next((s["frame"] for s in states if s["scene"] == SCENE_RESULT), None)
    if result is None:
        raise SystemExit("the boss survived: try another seed or spot")
    # Run on to the title, then open the ship select once more.
    states = sim.run(lines, result + 1000, range(result, result + 1001))
    title = next(s["frame"] for s in states if s["scene"] == SCENE_TITLE)
    lines[-1] = f"{at}-{title - 10} z"
    lines.append(f"{title + 5} z")

    header = [
        "# A whole game for the end-to-end test, found by tools/sim/find_route.py (seed "
        f"{args.seed}):",
        "# ship 1, the sortie, the climb with fire held, the boss destroyed, the tally, the title,",
        "# then the ship select once more. Regenerate it whenever the map or the enemies change.",
    ]
    with open(args.out, "w") as out:
        out.write("\n".join(header + lines) + "\n")
    print(f"wrote {args.out}: result in frame {result}, title in frame {title}")


if __name__ == "__main__":
    main()
