"""The state list (src/dump/state_table.cpp) names every variable of the game: each variable of
static storage duration in the game's compiled objects is either saved (dumped, or kept whole in a
saved state) or listed as not state, with why; and the list names nothing the game does not have.
A variable planted in an object of its own is caught."""
import os
import re
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.abspath(
    os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim")))
GAME_OBJECTS = os.path.join(os.path.dirname(SIM), "src", "CMakeFiles", "varnox_game.dir")
STATE_TABLE = os.path.join(ROOT, "src", "dump", "state_table.cpp")
# nm's kinds for variables: zero-filled (b), initialised (d), unique global (u), weak objects (v).
VARIABLE_KINDS = set("bBdDuVv")
# What the compiler and the sanitizers add: not the game's.
COMPILERS_OWN = ("guard variable", "DW.ref.", "__", ".")
PLANTED = """
int plantedScore = 3;
namespace { int plantedTimer; }
int Planted() { static int plantedLatch; return ++plantedLatch + ++plantedTimer + plantedScore; }
"""


def listed_names():
    """The names the state list gives: dumped, pools, blocks and those that are not state."""
    with open(STATE_TABLE) as f:
        text = "".join(line for line in f if not line.startswith("#define"))
    names = set(re.findall(r"\b(?:INT|DOUBLE)_VALUE\((\w+)\)", text))
    names |= set(re.findall(r'\{"([\w:]+)",', text))
    return names


def variables(objects):
    """The variables of static storage duration defined in the objects, by the list's names:
    anonymous namespaces dropped, a function's own as Function::name."""
    found = set()
    out = subprocess.run(["nm", "-C", "--defined-only"] + objects, check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) != 3 or parts[1] not in VARIABLE_KINDS or parts[2].startswith(COMPILERS_OWN):
            continue
        name = parts[2].replace("(anonymous namespace)::", "")
        name = re.sub(r"\([^()]*\)", "", name)  # a function's parameters
        found.add(name)
    return found


def game_objects():
    objects = []
    for folder, _, files in os.walk(GAME_OBJECTS):
        objects += [os.path.join(folder, name) for name in files if name.endswith(".o")]
    return sorted(objects)


class StateList(unittest.TestCase):
    def test_every_game_variable_is_on_the_list_and_only_those(self):
        objects = game_objects()
        self.assertGreater(len(objects), 10, f"the game's objects are not in {GAME_OBJECTS}")
        found, listed = variables(objects), listed_names()
        self.assertEqual(sorted(found - listed), [], "variables on neither list")
        self.assertEqual(sorted(listed - found), [], "listed names the game does not have")

    def test_a_planted_variable_is_caught(self):
        with tempfile.TemporaryDirectory() as folder:
            source, planted = os.path.join(folder, "planted.cpp"), os.path.join(folder, "planted.o")
            with open(source, "w") as f:
                f.write(PLANTED)
            subprocess.run(["c++", "-O2", "-c", source, "-o", planted], check=True)
            missing = variables(game_objects() + [planted]) - listed_names()
        self.assertEqual(sorted(missing), ["Planted::plantedLatch", "plantedScore", "plantedTimer"])


if __name__ == "__main__":
    unittest.main()
