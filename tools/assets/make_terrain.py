"""Writes the chip sheet data/mapchip.bmp and the map layers data/mapdata01.txt .. 03.txt.

The stage design (stage_design.py) says what lies where; each cell becomes a chip key (its corner
kinds, a road or runway piece, a piece of a picture), every distinct key is drawn once
(terrain_tiles.py) and given a place on the 22 x 125 sheet. Layer 01 holds the chips, layer 02 the
terrain kind of each cell, layer 03 the spawn codes.

Run from the repository root; `--preview DIR` also writes the whole map and the sheet as PNGs.
"""

import os
import random
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import stage_design as sd  # noqa: E402
import terrain_tiles as tt  # noqa: E402

SHEET_COLS, SHEET_ROWS = 22, 125
CRATER_CHIPS = ((8, 0, 0), (9, 1, 0), (30, 0, 1), (31, 1, 1))  # chip, column and row in the crater

# Terrain kinds of layer 02.
KIND_SEA, KIND_SHORE, KIND_LAND, KIND_FOREST, KIND_ROAD, KIND_BASE, KIND_SHIP = range(7)
GROUND_KINDS = (KIND_LAND, KIND_FOREST, KIND_ROAD, KIND_BASE)

UNIFORM_BASE = {tt.SEA_V: "sea", tt.LAND_V: "grass", tt.FOREST_V: "forest", tt.APRON_V: "concrete"}
VARIANTS = {"sea": 8, "grass": 6, "forest": 0, "concrete": 3}
VARIANT_CHANCE = {"sea": 0.5, "grass": 0.2, "forest": 0.0, "concrete": 0.15}
PAIRS = ((tt.SEA_V, tt.LAND_V), (tt.LAND_V, tt.FOREST_V), (tt.LAND_V, tt.APRON_V))
RUNWAY_MARKS = ("plain", "dash", "keys", "bar")


def ground_key(corners, variant=0):
    return ("ground", tuple(corners), variant)


def uniform(corners):
    return len(set(corners)) == 1


def kind_of(key):
    if key[0] == "block":
        return KIND_SHIP if key[1] == "carrier" else KIND_BASE
    if key[0] in ("runway", "taxi"):
        return KIND_BASE
    if key[0] == "crater":
        return KIND_LAND
    if key[0] == "road":
        return KIND_ROAD
    corners = set(key[1])
    if corners == {tt.SEA_V}:
        return KIND_SEA
    if tt.SEA_V in corners:
        return KIND_SHORE
    if tt.APRON_V in corners:
        return KIND_BASE
    if tt.FOREST_V in corners:
        return KIND_FOREST
    return KIND_LAND


# --- The map ------------------------------------------------------------------------------------

def runway_mark(row):
    first, last = sd.RUNWAY[1], sd.RUNWAY[2]
    if row in (first, last):
        return "bar"
    if row - first in (1, 2) or last - row in (1, 2):
        return "keys"
    return "dash" if row % 2 == 0 else "plain"


def build_cells():
    """Chip keys and spawn codes of every cell, as dicts keyed by (column, row)."""
    grid = sd.design_corners()
    roads = sd.road_cells()
    sd.clear_cells(grid, roads, only=(tt.FOREST_V, tt.SEA_V))
    for i, j in sd.EMPLACEMENTS:
        sd.clear_cells(grid, sd.emplacement_footprint(i, j))
    for name, c0, r0 in sd.BLOCKS:
        w, h = tt.block_size(name)
        sd.clear_cells(grid, [(c, r) for r in range(r0 - 1, r0 + h + 1) for c in range(c0 - 1, c0 + w + 1)])
    sd.fill_saddles(grid)
    sd.separate_kinds(grid)

    overlay = {}
    pictures = list(sd.BLOCKS) + [("carrier",) + sd.CARRIER_AT]
    for name, c0, r0 in pictures:
        w, h = tt.block_size(name)
        for dy in range(h):
            for dx in range(w):
                overlay[(c0 + dx, r0 + dy)] = ("block", name, dx, dy)
    for start, end in sd.TAXI_PATHS:
        toward_runway = tt.ROAD_E if end[0] > start[0] else tt.ROAD_W
        for cell, mask in sd.road_masks(sd.path_cells((start, end))).items():
            mask |= tt.ROAD_N if cell == start else 0
            mask |= toward_runway if cell == end else 0
            overlay[cell] = ("taxi", mask)
    col, first, last = sd.RUNWAY
    for row in range(first, last + 1):
        for side in (0, 1):
            overlay[(col + side, row)] = ("runway", side, runway_mark(row))
    masks = sd.road_masks(roads)

    rng = random.Random(sd.SEED + 3)
    keys = {}
    for j in range(sd.ROWS):
        for i in range(sd.COLS):
            corners = (grid[j][i], grid[j][i + 1], grid[j + 1][i], grid[j + 1][i + 1])
            variant = 0
            if uniform(corners):
                base = UNIFORM_BASE[corners[0]]
                if rng.random() < VARIANT_CHANCE[base]:
                    variant = rng.randint(1, VARIANTS[base])
            if (i, j) in overlay:
                keys[(i, j)] = overlay[(i, j)]
            elif (i, j) in masks:
                keys[(i, j)] = ("road", corners, masks[(i, j)])
            else:
                keys[(i, j)] = ground_key(corners, variant)

    spawns = sd.wave_spawns()
    for cell in sd.EMPLACEMENTS:
        spawns[cell] = sd.SPAWN_EMPLACEMENT
    check_design(keys, spawns)
    return keys, spawns


def require(condition, message):
    if not condition:
        raise SystemExit(f"stage design: {message}")


def check_design(keys, spawns):
    """Stops the generator when the design breaks a rule the game depends on."""
    for (i, j), code in spawns.items():
        require(0 <= i < sd.COLS and 0 <= j < sd.ROWS, f"spawn outside the map at {(i, j)}")
        require(j not in sd.BOSS_ROWS, f"spawn in the boss's screen at {(i, j)}")
        require(i in sd.ALWAYS_SEEN, f"spawn at {(i, j)} may never come into view")
        if code != sd.SPAWN_EMPLACEMENT:
            continue
        require(i >= 6 and j + 3 < sd.ROWS, f"ground base at {(i, j)} too near the map's edge")
        for cell in sd.emplacement_footprint(i, j):
            require(kind_of(keys[cell]) in GROUND_KINDS, f"ground base at {(i, j)} over {cell}")
        for cell in sd.crater_cells(i, j):
            require(keys[cell][0] == "ground" and kind_of(keys[cell]) == KIND_LAND,
                    f"crater of {(i, j)} not on plain land at {cell}")


# --- The sheet ----------------------------------------------------------------------------------

def full_set():
    """Every chip of the set, whether or not this map uses it, in sheet order."""
    keys = []
    for base_kind, base in UNIFORM_BASE.items():
        for variant in range(VARIANTS[base] + 1):
            keys.append(ground_key((base_kind,) * 4, variant))
    for a, b in PAIRS:
        for bits in range(1, 15):
            keys.append(ground_key(tuple(b if bits >> k & 1 else a for k in range(4))))
    for mask in range(1, 16):
        keys.append(("road", (tt.LAND_V,) * 4, mask))
    for mark in RUNWAY_MARKS:
        for side in (0, 1):
            keys.append(("runway", side, mark))
    return keys


def render(key, pictures):
    if key[0] == "ground":
        corners, variant = key[1], key[2]
        if uniform(corners) and variant:
            return tt.decorate(UNIFORM_BASE[corners[0]], variant)
        return tt.corner_chip(corners)
    if key[0] == "road":
        return tt.road_overlay(tt.corner_chip(key[1]), key[2])
    if key[0] == "runway":
        return tt.runway_chip(key[1], key[2])
    if key[0] == "taxi":
        return tt.taxi_overlay(tt.TEX["concrete"], key[1])
    name = key[1]
    if name not in pictures:
        picture = tt.crater_picture() if name == "crater" else tt.BLOCKS[name]()
        pictures[name] = tt.sliced(picture)
    return pictures[name][(key[2], key[3])]


def lay_out(used):
    """Places the chips on the sheet: the crater at its fixed chips, single chips in order, then
    each picture whole, so the sheet reads like the set it is."""
    taken = [[False] * SHEET_COLS for _ in range(SHEET_ROWS)]
    place = {}
    for chip, dx, dy in CRATER_CHIPS:
        place[("block", "crater", dx, dy)] = chip
        taken[chip // SHEET_COLS][chip % SHEET_COLS] = True
    singles = [k for k in full_set() + sorted(used, key=repr) if k[0] != "block"]
    chip = 0
    for key in dict.fromkeys(singles):
        while taken[chip // SHEET_COLS][chip % SHEET_COLS]:
            chip += 1
        place[key] = chip
        taken[chip // SHEET_COLS][chip % SHEET_COLS] = True
    names = sorted({k[1] for k in used if k[0] == "block"} | set(tt.BLOCKS))
    for name in names:
        w, h = tt.block_size(name)
        spot = next((c, r) for r in range(SHEET_ROWS - h + 1) for c in range(SHEET_COLS - w + 1)
                    if not any(taken[r + y][c + x] for y in range(h) for x in range(w)))
        for y in range(h):
            for x in range(w):
                taken[spot[1] + y][spot[0] + x] = True
                place[("block", name, x, y)] = (spot[1] + y) * SHEET_COLS + spot[0] + x
    return place


def draw_sheet(place):
    sheet = np.zeros((SHEET_ROWS * tt.TILE, SHEET_COLS * tt.TILE, 3), dtype=np.uint8)
    pictures = {}
    for key, chip in place.items():
        y, x = chip // SHEET_COLS * tt.TILE, chip % SHEET_COLS * tt.TILE
        sheet[y:y + tt.TILE, x:x + tt.TILE] = render(key, pictures)
    return sheet


def write_bmp(path, rgb):
    """A plain 24-bit bottom-up BMP, the form SDL_LoadBMP reads."""
    height, width, _ = rgb.shape
    stride = (width * 3 + 3) & ~3
    rows = rgb[::-1, :, ::-1]
    pad = b"\0" * (stride - width * 3)
    pixels = b"".join(row.tobytes() + pad for row in rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def write_layer(path, value_of):
    with open(path, "w", newline="\n") as out:
        for j in range(sd.ROWS):
            out.write(",".join(str(value_of(i, j)) for i in range(sd.COLS)) + "\n")


def main(args):
    keys, spawns = build_cells()
    place = lay_out(set(keys.values()))
    sheet = draw_sheet(place)
    os.makedirs("data", exist_ok=True)
    write_bmp("data/mapchip.bmp", sheet)
    write_layer("data/mapdata01.txt", lambda i, j: place[keys[(i, j)]])
    write_layer("data/mapdata02.txt", lambda i, j: kind_of(keys[(i, j)]))
    write_layer("data/mapdata03.txt", lambda i, j: spawns.get((i, j), sd.SPAWN_NONE))
    if len(args) == 2 and args[0] == "--preview":
        write_preview(args[1], sheet, keys, place)


def write_preview(folder, sheet, keys, place):
    from PIL import Image
    os.makedirs(folder, exist_ok=True)
    whole = np.zeros((sd.ROWS * tt.TILE, sd.COLS * tt.TILE, 3), dtype=np.uint8)
    for (i, j), key in keys.items():
        chip = place[key]
        sy, sx = chip // SHEET_COLS * tt.TILE, chip % SHEET_COLS * tt.TILE
        whole[j * tt.TILE:(j + 1) * tt.TILE, i * tt.TILE:(i + 1) * tt.TILE] = \
            sheet[sy:sy + tt.TILE, sx:sx + tt.TILE]
    Image.fromarray(whole).save(os.path.join(folder, "map.png"))
    Image.fromarray(sheet).save(os.path.join(folder, "sheet.png"))


if __name__ == "__main__":
    main(sys.argv[1:])
