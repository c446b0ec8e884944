"""The stage's design: where sea, islands, coast, forest, river, roads and the airfield lie, and where
the enemies come from.

The ground is designed on the corner grid (21 x 301 points; cell (i, j) has the corners (i, j),
(i + 1, j), (i, j + 1), (i + 1, j + 1)). Row 0 is the top of the map, reached last; row 299 the bottom,
where the player takes off. The flight, bottom to top: the carrier on open sea, a chain of islands,
the coast, farmland and woods split by a river, the enemy airfield, a last strip of coast, and calm sea
for the boss.
"""

import math
import random

from terrain_tiles import APRON_V, FOREST_V, LAND_V, SEA_V, ROAD_E, ROAD_N, ROAD_S, ROAD_W

COLS, ROWS = 20, 300
SEED = 1987

# Spawn codes.
SPAWN_NONE, SPAWN_STRAIGHT, SPAWN_SWAY, SPAWN_DRIFT, SPAWN_EMPLACEMENT = 0, 1, 2, 3, 4
# Columns 5..14 lie in the view whatever the horizontal scroll (0..80), so cells there always release.
ALWAYS_SEEN = range(5, 15)
# Rows 280..299 are released together in the first frame; rows 0..19 are the boss's screen.
OPENING_ROWS = range(280, 300)
BOSS_ROWS = range(0, 20)

LAKE = (16.0, 101, 3.2, 4.5)  # centre column and row, half width and height: the river's source
CARRIER_AT = (7, 284)  # top-left cell of the 4 x 15 carrier, under the player's take-off point
ISLANDS = (  # centre column, centre row, half width, half height, wooded
    (4.5, 262, 2.6, 2.4, False),
    (15.5, 250, 3.4, 4.0, True),
    (2.0, 243, 2.5, 3.0, True),
    (9.0, 228, 8.5, 7.0, True),
    (18.5, 222, 2.5, 4.0, False),
    (3.0, 209, 3.0, 3.4, True),
    (15.0, 207, 3.6, 3.0, True),
    (9.5, 199, 2.0, 1.6, False),
)
APRON = (3, 16, 46, 96)  # corner columns and rows of the airfield's concrete, inclusive
RUNWAY = (9, 50, 92)  # left column, first and last row of the two-column runway
BLOCKS = (  # picture, left column, top row
    ("hangar", 4, 54), ("hangar", 4, 61), ("hangar", 4, 68), ("hangar", 4, 75), ("tanks", 13, 50),
    ("radar", 12, 56), ("helipad", 13, 64), ("hangar", 12, 70), ("bunker", 13, 78),
    ("tanks", 13, 86), ("bunker", 5, 84), ("bunker", 3, 179),
)
# Taxi lines from the hangar doors to the runway: (from cell, to cell), straight runs.
TAXI_PATHS = (((5, 56), (8, 56)), ((5, 63), (8, 63)), ((5, 70), (8, 70)), ((5, 77), (8, 77)),
              ((13, 72), (11, 72)))
ROAD_PATH = ((4, 95), (4, 124), (2, 124), (2, 150), (4, 150), (4, 178))  # cell waypoints

# Ground emplacements: the cells that release them (column, row). Each needs solid ground for the
# base, which sits up to 80 pixels left of its cell, and plain land two rows down for its crater.
EMPLACEMENTS = (
    (12, 224), (10, 227),
    (12, 168), (10, 174),
    (10, 155),
    (12, 128), (9, 136), (12, 141),
    (10, 98), (11, 107),
    (9, 34), (13, 38),
)

# Flier waves, bottom to top: (first row, last row, rows between waves, codes, group size).
WAVE_SECTIONS = (
    (270, 252, 9, (SPAWN_STRAIGHT,), (2, 2)),
    (246, 214, 7, (SPAWN_STRAIGHT, SPAWN_SWAY), (2, 3)),
    (192, 150, 6, (SPAWN_STRAIGHT, SPAWN_SWAY, SPAWN_DRIFT), (3, 4)),
    (136, 100, 5, (SPAWN_SWAY, SPAWN_DRIFT, SPAWN_STRAIGHT), (3, 4)),
    (88, 46, 5, (SPAWN_DRIFT, SPAWN_STRAIGHT, SPAWN_SWAY), (3, 4)),
    (42, 26, 5, (SPAWN_SWAY, SPAWN_STRAIGHT, SPAWN_DRIFT), (4, 5)),
)


def smooth_noise(seed, scale):
    """A value noise over the corner grid, smooth at `scale` points, in 0..1."""
    rng = random.Random(seed)
    lattice = {}

    def at(gx, gy):
        if (gx, gy) not in lattice:
            lattice[(gx, gy)] = rng.random()
        return lattice[(gx, gy)]

    def sample(c, r):
        x, y = c / scale, r / scale
        gx, gy = math.floor(x), math.floor(y)
        fx, fy = x - gx, y - gy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = at(gx, gy) * (1 - fx) + at(gx + 1, gy) * fx
        bottom = at(gx, gy + 1) * (1 - fx) + at(gx + 1, gy + 1) * fx
        return top * (1 - fy) + bottom * fy

    # Fill the lattice in a fixed order so the values do not depend on the order of the samples.
    for gy in range(int(ROWS / scale) + 3):
        for gx in range(int(COLS / scale) + 3):
            at(gx, gy)
    return sample


def river_centre(r):
    return 16.0 + 1.6 * math.sin(r / 9.0) + 0.6 * math.sin(r / 3.7)


def design_corners():
    """The kind of every corner point: sea, land, forest or apron."""
    wobble = smooth_noise(SEED, 4.0)
    woods = smooth_noise(SEED + 1, 3.5)
    grid = [[SEA_V] * (COLS + 1) for _ in range(ROWS + 1)]
    for r in range(ROWS + 1):
        for c in range(COLS + 1):
            w = wobble(c, r) - 0.5
            north_coast = 30 + 3.0 * math.sin(c / 2.6) + 4 * w
            south_coast = 188 + 3.5 * math.sin(c / 3.1 + 1.0) + 5 * w
            land = north_coast < r < south_coast
            if north_coast + 60 < r < south_coast - 6 and abs(c - river_centre(r)) < 1.2 + 0.6 * w:
                land = False
            if ((c - LAKE[0]) / LAKE[2]) ** 2 + ((r - LAKE[1]) / LAKE[3]) ** 2 < 1.0 + w:
                land = False
            wooded = False
            for cx, cy, hw, hh, trees in ISLANDS:
                d = ((c - cx) / hw) ** 2 + ((r - cy) / hh) ** 2
                if d < 1.0 + 1.2 * w:
                    land = True
                    wooded = wooded or (trees and d < 0.35)
            if land:
                grid[r][c] = LAND_V
                if wooded or (woods(c, r) > 0.5 and north_coast + 8 < r):
                    grid[r][c] = FOREST_V
    c0, c1, r0, r1 = APRON
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            grid[r][c] = APRON_V
    for c in range(c0 - 1, c1 + 2):
        for r in (r0 - 1, r1 + 1):
            grid[r][c] = LAND_V
    for r in range(r0 - 1, r1 + 2):
        for c in (c0 - 1, c1 + 1):
            grid[r][c] = LAND_V
    return grid


def clear_cells(grid, cells, only=(FOREST_V,)):
    """Turns the corners of the given cells to plain land where they hold one of `only`."""
    for i, j in cells:
        for r in (j, j + 1):
            for c in (i, i + 1):
                if 0 <= r <= ROWS and 0 <= c <= COLS and grid[r][c] in only:
                    grid[r][c] = LAND_V


def separate_kinds(grid):
    """Keeps forest and apron off the sea and off each other by a point of land, so that no cell
    mixes more than two kinds (the chip set blends pairs of kinds, always with land)."""
    changed = True
    while changed:
        changed = False
        for r in range(ROWS + 1):
            for c in range(COLS + 1):
                kind = grid[r][c]
                if kind not in (FOREST_V, APRON_V):
                    continue
                for dr in (-1, 0, 1):
                    for dc in (-1, 0, 1):
                        rr, cc = r + dr, c + dc
                        if 0 <= rr <= ROWS and 0 <= cc <= COLS:
                            other = grid[rr][cc]
                            if other != kind and other != LAND_V and (kind == FOREST_V or other == SEA_V):
                                grid[r][c] = LAND_V
                                changed = True
    return grid


def path_cells(points):
    """The cells of a path of straight runs through the given waypoints, in order."""
    cells = []
    for n, ((c0, r0), (c1, r1)) in enumerate(zip(points, points[1:])):
        steps = max(abs(c1 - c0), abs(r1 - r0))
        for k in range(steps + (1 if n == len(points) - 2 else 0)):
            cells.append((c0 + (c1 - c0) * k // steps, r0 + (r1 - r0) * k // steps))
    return cells


def fill_saddles(grid):
    """Fills in cells whose land touches only across a diagonal, which would draw as a thin spit."""
    for r in range(ROWS):
        for c in range(COLS):
            tl, tr, bl, br = grid[r][c], grid[r][c + 1], grid[r + 1][c], grid[r + 1][c + 1]
            if tl == br != SEA_V and tr == bl == SEA_V:
                grid[r][c + 1] = grid[r + 1][c] = LAND_V
            elif tr == bl != SEA_V and tl == br == SEA_V:
                grid[r][c] = grid[r + 1][c + 1] = LAND_V


def road_cells():
    """The road, from the airfield to the bunker near the southern beach."""
    return path_cells(ROAD_PATH)


def road_masks(cells):
    masks = {}
    on = set(cells)
    for i, j in cells:
        mask = 0
        for (di, dj), bit in (((0, -1), ROAD_N), ((1, 0), ROAD_E), ((0, 1), ROAD_S), ((-1, 0), ROAD_W)):
            if (i + di, j + dj) in on:
                mask |= bit
        masks[(i, j)] = mask
    return masks


def emplacement_footprint(i, j):
    """Cells under a ground base released from (i, j): it sits up to 80 px left of the cell, is 64 px
    tall, and its crater is written two and three rows down."""
    return [(c, r) for r in range(j, j + 4) for c in range(i - 6, i + 2)]


def crater_cells(i, j):
    return [(c, r) for r in (j + 2, j + 3) for c in range(i - 5, i + 2)]


def wave_spawns():
    """Flier groups: small at first, denser toward the top, with breathers between sections."""
    rng = random.Random(SEED + 7)
    spawns = {}
    for first, last, gap, codes, (fewest, most) in WAVE_SECTIONS:
        wave = 0
        for row in range(first, last - 1, -gap):
            code = codes[wave % len(codes)]
            count = rng.randint(fewest, most)
            staggered = code == SPAWN_STRAIGHT and rng.random() < 0.5
            columns = sorted(rng.sample(range(ALWAYS_SEEN.start, ALWAYS_SEEN.stop, 2), count))
            if rng.random() < 0.5:
                columns = [c + 1 for c in columns]
            for k, col in enumerate(columns):
                spawns[(col, row - (k if staggered else 0))] = code
            wave += 1
    return spawns
