"""Checks the chip sheet and the three map layers against the layout the game reads and the stage's rules."""

import os
import struct
import sys
import unittest

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))

import palette  # noqa: E402

DATA = os.path.join(ROOT, "data")
COLS, ROWS = 20, 300
SHEET_COLS, SHEET_ROWS, TILE = 22, 125, 16
CHIPS = SHEET_COLS * SHEET_ROWS
CRATER = ((8, 9), (30, 31))
SEA, SHORE, LAND, FOREST, ROAD, BASE, SHIP = range(7)
GROUND = (LAND, FOREST, ROAD, BASE)
ALWAYS_SEEN = range(5, 15)  # columns in the view at every horizontal scroll
POOL = 100
FLIER_SPEED, GROUND_SPEED, VIEW_H, SCROLL_START = 2, 1, 320, 4480


def read_layer(name):
    with open(os.path.join(DATA, name), newline="") as f:
        text = f.read()
    lines = text.split("\n")
    assert lines[-1] == "", f"{name} does not end with a line break"
    rows = [line.split(",") for line in lines[:-1]]
    return [[int(v) for v in row] for row in rows], rows


def load_sheet():
    return Image.open(os.path.join(DATA, "mapchip.bmp")).convert("RGB")


def tile(sheet, chip):
    x, y = chip % SHEET_COLS * TILE, chip // SHEET_COLS * TILE
    return sheet.crop((x, y, x + TILE, y + TILE))


class ChipSheet(unittest.TestCase):
    def test_is_a_352_by_2000_uncompressed_24_bit_bmp(self):
        with open(os.path.join(DATA, "mapchip.bmp"), "rb") as f:
            raw = f.read()
        magic, size, _, _, offset = struct.unpack_from("<2sIHHI", raw, 0)
        header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", raw, 14)
        self.assertEqual((magic, size), (b"BM", len(raw)))
        self.assertEqual((width, height, planes, bits, compression), (352, 2000, 1, 24, 0))
        self.assertEqual(len(raw) - offset, 352 * 3 * 2000)

    def test_every_pixel_comes_from_the_shared_palette(self):
        allowed = set(palette.all_colours()) | {palette.TRANSPARENT}
        used = {colour for _, colour in load_sheet().getcolors(maxcolors=1 << 16)}
        self.assertEqual(used - allowed, set())

    def test_crater_is_drawn_and_its_outer_ring_matches_plain_land(self):
        sheet = load_sheet()
        chips, _ = read_layer("mapdata01.txt")
        kinds, _ = read_layer("mapdata02.txt")
        land = [chips[r][c] for r in range(ROWS) for c in range(COLS) if kinds[r][c] == LAND]
        plain = max(set(land), key=land.count)
        crater = Image.new("RGB", (2 * TILE, 2 * TILE))
        ground = Image.new("RGB", (2 * TILE, 2 * TILE))
        for row, pair in enumerate(CRATER):
            for col, chip in enumerate(pair):
                crater.paste(tile(sheet, chip), (col * TILE, row * TILE))
                ground.paste(tile(sheet, plain), (col * TILE, row * TILE))
        ring = [(x, y) for x in range(2 * TILE) for y in range(2 * TILE)
                if x in (0, 2 * TILE - 1) or y in (0, 2 * TILE - 1)]
        self.assertEqual([crater.getpixel(p) for p in ring], [ground.getpixel(p) for p in ring])
        self.assertNotEqual(crater.getpixel((TILE, TILE)), ground.getpixel((TILE, TILE)))


class Layers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chips, _ = read_layer("mapdata01.txt")
        cls.kinds, _ = read_layer("mapdata02.txt")
        cls.spawns, _ = read_layer("mapdata03.txt")

    def test_each_layer_is_300_lines_of_20_plain_comma_separated_integers(self):
        for name in ("mapdata01.txt", "mapdata02.txt", "mapdata03.txt"):
            with self.subTest(layer=name):
                _, fields = read_layer(name)
                self.assertEqual(len(fields), ROWS)
                self.assertTrue(all(len(row) == COLS for row in fields))
                self.assertTrue(all(v.isdigit() for row in fields for v in row))

    def test_value_ranges(self):
        for name, grid, top in (("chips", self.chips, CHIPS - 1), ("kinds", self.kinds, SHIP),
                                ("spawns", self.spawns, 4)):
            with self.subTest(layer=name):
                values = {v for row in grid for v in row}
                self.assertGreaterEqual(min(values), 0)
                self.assertLessEqual(max(values), top)

    def test_every_chip_used_is_a_drawn_tile_of_one_terrain_kind(self):
        sheet = load_sheet()
        kind_of = {}
        for r in range(ROWS):
            for c in range(COLS):
                kind_of.setdefault(self.chips[r][c], set()).add(self.kinds[r][c])
        for chip, kinds in kind_of.items():
            with self.subTest(chip=chip):
                self.assertEqual(len(kinds), 1)
                self.assertGreater(len(tile(sheet, chip).getcolors()), 1, "chip is blank")
        self.assertTrue(set(c for pair in CRATER for c in pair).isdisjoint(kind_of),
                        "the crater chips are only written by destroyed bases")

    def test_stage_reads_sea_to_land_to_sea(self):
        def share(rows, kind):
            cells = [self.kinds[r][c] for r in rows for c in range(COLS)]
            return cells.count(kind) / len(cells)
        self.assertEqual(share(range(0, 20), SEA), 1.0, "the boss's screen is open sea")
        self.assertGreater(share(range(270, 300), SEA), 0.8, "the flight starts over open sea")
        self.assertLess(share(range(40, 180), SEA), 0.2, "the middle of the stage is land")
        self.assertTrue(any(k == SHIP for row in self.kinds[280:] for k in row), "a carrier to take off from")


class Spawns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.spawns, _ = read_layer("mapdata03.txt")
        cls.kinds, _ = read_layer("mapdata02.txt")
        cls.cells = [(c, r, cls.spawns[r][c]) for r in range(ROWS) for c in range(COLS) if cls.spawns[r][c]]

    def test_quiet_edges_of_the_map(self):
        self.assertEqual([s for s in self.cells if s[1] < 20], [], "the boss's screen is calm")
        self.assertEqual([s for s in self.cells if s[1] >= 297 and s[2] == 4], [])
        self.assertLessEqual(len([s for s in self.cells if s[1] >= 280]), 3,
                             "rows 280-299 all come out in the first frame")

    def test_every_spawn_cell_is_released_whatever_the_scroll(self):
        self.assertEqual([s for s in self.cells if s[0] not in ALWAYS_SEEN], [])

    def test_ground_bases_sit_on_ground_and_leave_craters_on_plain_land(self):
        bases = [(c, r) for c, r, code in self.cells if code == 4]
        self.assertGreater(len(bases), 5)
        for c, r in bases:
            with self.subTest(cell=(c, r)):
                self.assertTrue(6 <= c and r + 3 < ROWS, "the base and its crater must lie inside the map")
                under = {self.kinds[y][x] for y in range(r, r + 4) for x in range(c - 6, c + 2)}
                self.assertLessEqual(under, set(GROUND))
                scar = {self.kinds[y][x] for y in (r + 2, r + 3) for x in range(c - 5, c + 2)}
                self.assertEqual(scar, {LAND})

    def test_waves_use_all_three_flier_patterns_and_grow_denser_toward_the_top(self):
        fliers = [(r, code) for _, r, code in self.cells if code in (1, 2, 3)]
        self.assertEqual({code for _, code in fliers}, {1, 2, 3})
        late = len([r for r, _ in fliers if r < 150])
        early = len([r for r, _ in fliers if r >= 150])
        self.assertGreater(late, early * 1.3)

    def test_enemies_alive_at_once_stay_within_the_pool(self):
        # A cell is released when its row first enters the view; a flier leaves the bottom after
        # about 168 frames, an emplacement (two records) rides the ground off screen after 336.
        events = []
        for _, r, code in self.cells:
            start = SCROLL_START - min(SCROLL_START, TILE * r + TILE - 1)
            life = (VIEW_H + TILE) // (GROUND_SPEED if code == 4 else FLIER_SPEED)
            records = 2 if code == 4 else 1
            events += [(start, records), (start + life, -records)]
        alive, peak = 0, 0
        for _, change in sorted(events):
            alive += change
            peak = max(peak, alive)
        self.assertLessEqual(peak, POOL // 2, "leave room in the pool for a player who does not shoot")


if __name__ == "__main__":
    unittest.main()
