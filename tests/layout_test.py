#!/usr/bin/env python3
"""The source tree's layering: which folder of src/ may include which, where the outside libraries'
headers may appear, how includes are spelled, and that no two files include each other round a cycle.

Run as a test it checks src/ and then plants a fault of each kind into a copy of it, to show that
each is caught. Every broken rule is reported as FILE:LINE: why.
"""
import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What each folder may include besides itself, bottom to top. Subfolders of game/ form one library.
BELOW_PROGRAMS = {"base", "platform", "platform/desktop", "platform/window", "game", "records",
                  "settings", "dump", "verify", "backends/headless", "board"}
ALLOWED = {
    "base": set(),
    "platform": {"base"},
    "platform/desktop": {"platform", "base"},
    "platform/window": {"platform", "base"},
    "game": {"platform", "base"},
    "records": {"platform", "base"},
    "settings": {"platform", "platform/window", "records", "base"},
    "dump": {"game", "platform", "base", "records"},
    "verify": {"platform", "platform/desktop", "base", "records", "dump"},
    "backends/headless": {"platform", "platform/desktop", "platform/window", "base", "records"},
    "backends/sdl": {"platform", "platform/desktop", "platform/window", "base", "records"},
    "backends/web": {"platform", "platform/window", "base", "records"},
    "board": {"base", "platform", "platform/desktop", "game", "records", "dump", "verify",
              "backends/headless"},
    "programs/common": {"platform", "platform/desktop", "base"},
}
# The front end's view of the game, built into the desktop game and the page only, reads the game.
FILES_MAY_INCLUDE = {"programs/common/front_end_view": {"game", "platform/window", "records"}}
# The game sees the platform through one header, and reads its files through one reader.
GAME_MAY_INCLUDE = {"platform/platform.h", "base/regular_file.h"}
# Records read keys for the recorder's source, name keys as the game does, and see each frame end.
RECORDS_MAY_INCLUDE_FROM_PLATFORM = {"platform/platform.h", "platform/key_record.h",
                                     "platform/frame_observer.h"}

# Outside headers and the only folder that may include them.
SYSTEM_HEADERS = [
    (re.compile(r"^(SDL2?/|SDL[_.])"), "backends/sdl", "SDL"),
    (re.compile(r"^X11/"), "backends/sdl", "X11"),
    (re.compile(r"^emscripten"), "backends/web", "emscripten"),
    (re.compile(r"^stb[_/]"), "backends/web", "stb"),
    (re.compile(r"^(ft2build\.h|freetype/)"), "platform/desktop", "FreeType"),
    (re.compile(r"^fontconfig/"), "platform/desktop", "fontconfig"),
    (re.compile(r"^iconv\.h$"), "platform/desktop", "iconv"),
    (re.compile(r"^fluidsynth"), "platform/desktop", "FluidSynth"),
    (re.compile(r"^boost/"), "board", "Boost"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")


def folder_of(rel):
    folder = os.path.dirname(rel)
    return "game" if folder.startswith("game/") else folder


def allowed(src_folder, target_rel, src_rel=""):
    """None when src_folder may include target_rel, else the reason it may not."""
    target_folder = folder_of(target_rel)
    if src_folder == "game":
        if target_folder == "game" or target_rel in GAME_MAY_INCLUDE:
            return None
        return "the game includes only game/, platform/platform.h and base/regular_file.h"
    if src_folder == "records" and target_folder == "platform":
        if target_rel in RECORDS_MAY_INCLUDE_FROM_PLATFORM:
            return None
        return "records include only platform.h, key_record.h and frame_observer.h of the platform"
    if target_folder == src_folder:
        return None
    if src_folder.startswith("programs/") and src_folder != "programs/common":
        if target_folder.startswith("programs/") and target_folder != "programs/common":
            return "one program never includes another"
        if target_folder.startswith("backends/") or target_folder in BELOW_PROGRAMS \
                or target_folder == "programs/common":
            return None
        return f"{target_folder} is not below the programs"
    rules = ALLOWED.get(src_folder)
    if target_folder in FILES_MAY_INCLUDE.get(os.path.splitext(src_rel)[0], ()):
        return None
    if rules is None:
        return f"{src_folder}/ has no place in the layout"
    if target_folder in rules:
        return None
    if src_folder.startswith("backends/") and target_folder.startswith("backends/"):
        return "a backend never includes another backend"
    return f"{src_folder}/ may not include {target_folder}/"


def check(src):
    """Every broken rule under src as 'FILE:LINE: why'."""
    problems = []
    files = []
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.relpath(os.path.join(folder, name), src))
    known = set(files)
    edges = {}
    for rel in sorted(files):
        src_folder = folder_of(rel)
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"src/{rel}:{number}"
            if kind == "<":
                for pattern, home, what in SYSTEM_HEADERS:
                    if pattern.search(name) and not (folder_of(rel) + "/").startswith(home + "/"):
                        problems.append(f"{where}: {what} headers belong in src/{home}/ only")
                continue
            if ".." in name.split("/"):
                problems.append(f"{where}: an include never climbs with '..' ({name})")
                continue
            if "/" not in name:
                target = os.path.join(os.path.dirname(rel), name)
                if target not in known:
                    continue  # a generated file (version.h, the web tables) from the build folder
            else:
                target = name
                if target not in known:
                    problems.append(f"{where}: {name} is neither in this folder nor a path from src/")
                    continue
                if os.path.dirname(target) == os.path.dirname(rel):
                    problems.append(f"{where}: a file of the same folder is included by its bare name")
            reason = allowed(src_folder, target, rel)
            if reason:
                problems.append(f"{where}: {reason} ({name})")
            a, b = os.path.splitext(rel)[0], os.path.splitext(target)[0]
            if a != b:
                edges.setdefault(a, {}).setdefault(b, where)
    problems += cycles(edges)
    return problems


def cycles(edges):
    """Include cycles between modules (a header and its source count as one)."""
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt, where in sorted(edges.get(node, {}).items()):
            if state.get(nxt) == 1:
                loop = stack[stack.index(nxt):] + [nxt]
                found.append(f"{where}: include cycle {' -> '.join(loop)}")
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return found


class LayoutTest(unittest.TestCase):
    def test_tree_follows_the_layout(self):
        problems = check(os.path.join(ROOT, "src"))
        self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_platform_holds_no_backend_files(self):
        names = os.listdir(os.path.join(ROOT, "src", "platform"))
        self.assertEqual([n for n in names if re.match(r"(sdl|web|headless)", n)], [])

    def test_planted_faults_are_caught(self):
        plants = [
            ("game/shell/hud.cpp", '#include "../../tools/x.h"\n', "climbs with '..'"),
            ("game/shell/hud.cpp", "#include <SDL2/SDL.h>\n", "SDL headers belong"),
            ("game/stage/map.cpp", '#include "platform/canvas.h"\n', "the game includes only"),
            ("platform/canvas.cpp", '#include "backends/sdl/sdl_backend.h"\n', "may not include"),
            ("programs/varnox/main.cpp", '#include "programs/varnox-sim/options.h"\n',
             "one program never includes another"),
            ("game/shell/hud.h", '#include "main_loop.h"\n', "include cycle"),
            # The re-play reaches the game and its backend through the platform alone.
            ("verify/replay_run.cpp", '#include "backends/headless/headless.h"\n',
             "verify/ may not include backends/headless/"),
            ("verify/replay_run.cpp", '#include "game/shell/main_loop.h"\n',
             "verify/ may not include game/"),
        ]
        for rel, line, expected in plants:
            with self.subTest(plant=line.strip(), file=rel), tempfile.TemporaryDirectory() as tmp:
                copy = os.path.join(tmp, "src")
                shutil.copytree(os.path.join(ROOT, "src"), copy)
                with open(os.path.join(copy, rel), encoding="utf-8") as f:
                    text = f.read()
                with open(os.path.join(copy, rel), "w", encoding="utf-8") as f:
                    f.write(line + text)
                problems = check(copy)
                hits = [p for p in problems if expected in p]
                self.assertTrue(hits, f"not caught: {line!r} in {rel}: {problems}")
                self.assertTrue(hits[0].startswith(f"src/{rel}:1: "), hits[0])


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        out = check(os.path.join(ROOT, "src"))
        print("\n".join(out))
        sys.exit(1 if out else 0)
    unittest.main()
