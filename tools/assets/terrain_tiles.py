"""Draws the 16x16 terrain chips: tileable ground textures, corner-blended shores and edges, road overlays.

Model: every ground texture repeats every 16 pixels, so any two chips that show the same material
meet without a seam. A transition chip is described by the kinds of its four corners; a blend field
(bilinear in the corners, plus a small 16-periodic wobble) decides per pixel which material shows.
The field is continuous across chip borders, so shores, forest and apron edges line up everywhere.
Light comes from the top-left: edges facing it get a highlight, edges facing away a shade.
"""

import math
import random

import numpy as np

import palette as pal

TILE = 16

SEA_DEEP, SEA, SEA_CREST, SEA_FOAM = pal.BLUE[4], pal.BLUE[3], pal.BLUE[2], pal.BLUE[1]
SHALLOW, SHALLOW_LIGHT = pal.TERRAIN_EXTRA[0], pal.TERRAIN_EXTRA[1]
SAND_LIGHT, SAND, SAND_DARK = pal.EARTH[0], pal.EARTH[1], pal.EARTH[2]
GRASS_LIGHT, GRASS, GRASS_DARK, GRASS_DEEP = pal.GREEN[1], pal.GREEN[2], pal.GREEN[3], pal.GREEN[4]
CONCRETE = pal.TERRAIN_EXTRA[2:6]
ASPHALT, ASPHALT_DARK = pal.TERRAIN_EXTRA[6], pal.TERRAIN_EXTRA[7]
SCORCH = pal.TERRAIN_EXTRA[8]
PAINT_WHITE, PAINT_YELLOW = pal.WHITE, pal.FIRE[1]

CORNER_ROUNDING = 0.11
# Corner kinds of the blend grid.
SEA_V, LAND_V, FOREST_V, APRON_V = 0, 1, 2, 3


def blank():
    return np.zeros((TILE, TILE, 3), dtype=np.uint8)


def fill(colour):
    tile = blank()
    tile[:, :] = colour
    return tile


def put(tile, x, y, colour):
    tile[y % TILE, x % TILE] = colour


def periodic_noise(seed, scale):
    """A gentle wave of about -scale..scale that repeats every 16 pixels both ways."""
    rng = random.Random(seed)
    ys, xs = np.mgrid[0:TILE, 0:TILE] + 0.5
    out = np.zeros((TILE, TILE))
    waves = ((1, 0), (0, 1), (1, 1), (1, -1))
    for kx, ky in waves:
        phase = rng.uniform(0, 2 * math.pi)
        out += np.sin(2 * math.pi * (kx * xs + ky * ys) / TILE + phase)
    return out / len(waves) * 1.6 * scale


# --- Base textures (each repeats every 16 pixels) -------------------------------------------------

def scatter(tile, rng, count, colour):
    """Sprinkles count single pixels of colour at random places of the tile."""
    for _ in range(count):
        put(tile, rng.randrange(TILE), rng.randrange(TILE), colour)


def sea_texture():
    """Open water kept quiet, so the repeat does not show; the wave crests live in the variants."""
    tile = fill(SEA)
    for x, y in ((3, 5), (11, 13)):
        put(tile, x, y, SEA_DEEP)
    return tile


def grass_texture():
    tile = fill(GRASS)
    rng = random.Random(23)
    for _ in range(10):
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        put(tile, x, y, GRASS_LIGHT)
        put(tile, x + 1, y + 1, GRASS_DARK)
    scatter(tile, rng, 12, GRASS_DARK)
    return tile


def sand_texture():
    tile = fill(SAND)
    rng = random.Random(31)
    scatter(tile, rng, 9, SAND_LIGHT)
    scatter(tile, rng, 6, SAND_DARK)
    return tile


def forest_texture():
    """Round tree crowns lit from the top-left, packed so they wrap across the chip's borders."""
    tile = fill(GRASS_DEEP)
    crowns = ((4, 4, 4.6), (12, 5, 4.2), (8, 12, 4.8), (0, 12, 4.0), (15, 14, 3.2))
    ys, xs = np.mgrid[0:TILE, 0:TILE]
    for cx, cy, r in crowns:
        for oy in (-TILE, 0, TILE):
            for ox in (-TILE, 0, TILE):
                dx, dy = xs + 0.5 - (cx + ox), ys + 0.5 - (cy + oy)
                d = np.sqrt(dx * dx + dy * dy)
                inside = d < r
                lit = (dx + dy) / max(r, 1e-6)
                tile[inside] = GRASS
                tile[inside & (lit < -0.55)] = GRASS_LIGHT
                tile[inside & (lit > 0.75)] = GRASS_DARK
    return tile


def concrete_texture():
    tile = fill(CONCRETE[1])
    rng = random.Random(47)
    scatter(tile, rng, 10, CONCRETE[2])
    scatter(tile, rng, 5, CONCRETE[0])
    tile[15, :] = CONCRETE[2]
    tile[:, 15] = CONCRETE[2]
    return tile


def asphalt_texture():
    tile = fill(ASPHALT)
    rng = random.Random(53)
    scatter(tile, rng, 12, ASPHALT_DARK)
    scatter(tile, rng, 4, CONCRETE[3])
    return tile


TEX = {
    "sea": sea_texture(), "grass": grass_texture(), "sand": sand_texture(),
    "forest": forest_texture(), "concrete": concrete_texture(), "asphalt": asphalt_texture(),
}
WOBBLE = {LAND_V: periodic_noise(101, scale=0.12), FOREST_V: periodic_noise(202, scale=0.22),
          APRON_V: np.zeros((TILE, TILE))}


# --- Decorated variants of the plain chips (details kept off the border so they tile) ------------

def decorate(base, variant):
    tile = TEX[base].copy()
    rng = random.Random(f"{base}-{variant}")
    if base == "sea":
        for crest in range(1 + variant % 2):
            x, y, length = rng.randrange(1, 8), rng.randrange(2, 14), rng.randint(4, 7)
            for dx in range(length):  # a low "~" swell
                put(tile, x + dx, y - ((dx // 2) % 2), SEA_CREST)
            if variant > 4:
                put(tile, x + 2, y - 1, SEA_FOAM)
            put(tile, rng.randrange(2, 14), rng.randrange(2, 14), SEA_DEEP)
    elif base == "grass":
        kind = variant % 3
        x, y = rng.randrange(3, 11), rng.randrange(3, 11)
        if kind == 0:  # flowers
            for dx, dy in ((0, 0), (3, 1), (1, 3)):
                put(tile, x + dx, y + dy, pal.FIRE[1])
                put(tile, x + dx + 1, y + dy + 1, GRASS_DARK)
        elif kind == 1:  # a boulder
            for dy in range(3):
                for dx in range(3):
                    put(tile, x + dx, y + dy, CONCRETE[1])
            put(tile, x, y, CONCRETE[0])
            put(tile, x + 1, y, CONCRETE[0])
            for d in range(4):
                put(tile, x + 3, y + d, GRASS_DEEP)
                put(tile, x + d, y + 3, GRASS_DEEP)
        else:  # a bush
            for dy in range(4):
                for dx in range(4):
                    if (dx, dy) not in ((0, 0), (3, 0), (0, 3), (3, 3)):
                        put(tile, x + dx, y + dy, GRASS_DARK)
            put(tile, x + 1, y + 1, GRASS_LIGHT)
            put(tile, x + 4, y + 2, GRASS_DEEP)
            put(tile, x + 2, y + 4, GRASS_DEEP)
    elif base == "concrete":
        x, y = rng.randrange(2, 10), rng.randrange(2, 10)
        for dx in range(3 + variant):
            put(tile, x + dx, y + dx // 2, CONCRETE[3])
    return tile


# --- Corner blends -------------------------------------------------------------------------------

def blend_field(corners, kind):
    """Share of `kind` at each pixel, from the chip's corners (top-left, top-right, bottom-left,
    bottom-right), with the kind's wobble. Equal corner pairs give a straight, exact border."""
    tl, tr, bl, br = (1.0 if c == kind else 0.0 for c in corners)
    ys, xs = np.mgrid[0:TILE, 0:TILE]
    u, v = (xs + 0.5) / TILE, (ys + 0.5) / TILE
    field = tl * (1 - u) * (1 - v) + tr * u * (1 - v) + bl * (1 - u) * v + br * u * v
    gx = (tr - tl) * (1 - v) + (br - bl) * v
    gy = (bl - tl) * (1 - u) + (br - tr) * u
    # A bump that is zero on the border rounds single corners into quarter circles through the
    # edge midpoints, where the straight chips put their border.
    share = tl + tr + bl + br
    if share in (1.0, 3.0):
        field += (2.0 - share) * CORNER_ROUNDING * 16 * u * (1 - u) * v * (1 - v)
    return field + WOBBLE[kind], gx + gy


def shore_chip(corners):
    """Sea against land: deep water, shallows, surf, beach, then a grass rim lit from the top-left."""
    land, toward = blend_field([LAND_V if c != SEA_V else SEA_V for c in corners], LAND_V)
    land = np.clip(land, -1, 2)
    tile = TEX["sea"].copy()
    bands = ((0.2, SHALLOW), (0.34, SHALLOW_LIGHT), (0.43, SEA_FOAM), (0.47, pal.WHITE))
    for low, colour in bands:
        tile[land >= low] = colour
    sand = land >= 0.5
    tile[sand] = TEX["sand"][sand]
    grass = land >= 0.7
    tile[grass] = TEX["grass"][grass]
    rim = (land >= 0.7) & (land < 0.76)
    tile[rim & (toward > 0)] = GRASS_LIGHT
    tile[rim & (toward <= 0)] = GRASS_DARK
    cliff = (land >= 0.65) & (land < 0.7)
    tile[cliff & (toward <= 0)] = SAND_DARK
    return tile


def forest_chip(corners):
    """Forest on grass: crowns inside, a cast shadow on the grass below and right of the trees."""
    wood, toward = blend_field(corners, FOREST_V)
    tile = TEX["grass"].copy()
    shade = (wood >= 0.34) & (wood < 0.5) & (toward < 0)
    tile[shade] = GRASS_DARK
    edge = (wood >= 0.45) & (wood < 0.5)
    tile[edge] = GRASS_DEEP
    trees = wood >= 0.5
    tile[trees] = TEX["forest"][trees]
    rim = (wood >= 0.5) & (wood < 0.56) & (toward > 0)
    tile[rim] = GRASS_LIGHT
    return tile


def apron_chip(corners):
    """Concrete apron on grass: a straight kerb, painted yellow on the concrete side."""
    slab, toward = blend_field(corners, APRON_V)
    tile = TEX["grass"].copy()
    kerb = (slab >= 0.44) & (slab < 0.5)
    tile[kerb] = GRASS_DEEP
    concrete = slab >= 0.5
    tile[concrete] = TEX["concrete"][concrete]
    tile[(slab >= 0.5) & (slab < 0.56)] = CONCRETE[0]
    tile[(slab >= 0.56) & (slab < 0.62)] = PAINT_YELLOW
    tile[(slab >= 0.5) & (slab < 0.56) & (toward < 0)] = CONCRETE[3]
    return tile


def corner_chip(corners):
    kinds = set(corners)
    if kinds == {SEA_V}:
        return TEX["sea"].copy()
    if kinds == {LAND_V}:
        return TEX["grass"].copy()
    if kinds == {FOREST_V}:
        return TEX["forest"].copy()
    if kinds == {APRON_V}:
        return TEX["concrete"].copy()
    if SEA_V in kinds:
        return shore_chip(corners)
    if FOREST_V in kinds:
        return forest_chip(corners)
    return apron_chip(corners)


# --- Roads: an overlay joining the chip's centre to the sides named in its mask ------------------

ROAD_N, ROAD_E, ROAD_S, ROAD_W = 1, 2, 4, 8
ROAD_LO, ROAD_HI = 3, 12  # the carriageway spans pixels 3..12 across


def road_overlay(tile, mask):
    inside = np.zeros((TILE, TILE), dtype=bool)
    inside[ROAD_LO:ROAD_HI + 1, ROAD_LO:ROAD_HI + 1] = True
    if mask & ROAD_N:
        inside[:ROAD_LO, ROAD_LO:ROAD_HI + 1] = True
    if mask & ROAD_S:
        inside[ROAD_HI + 1:, ROAD_LO:ROAD_HI + 1] = True
    if mask & ROAD_W:
        inside[ROAD_LO:ROAD_HI + 1, :ROAD_LO] = True
    if mask & ROAD_E:
        inside[ROAD_LO:ROAD_HI + 1, ROAD_HI + 1:] = True
    out = tile.copy()
    out[inside] = TEX["asphalt"][inside]
    # Kerbs: a lit line on edges facing up-left, a dark one on edges facing down-right.
    for y in range(TILE):
        for x in range(TILE):
            if not inside[y, x]:
                continue
            up = y == 0 or inside[y - 1, x]
            left = x == 0 or inside[y, x - 1]
            down = y == TILE - 1 or inside[y + 1, x]
            right = x == TILE - 1 or inside[y, x + 1]
            if not (up and left):
                out[y, x] = CONCRETE[0]
            elif not (down and right):
                out[y, x] = ASPHALT_DARK
    straight_ns = mask & (ROAD_N | ROAD_S) and not mask & (ROAD_E | ROAD_W)
    straight_ew = mask & (ROAD_E | ROAD_W) and not mask & (ROAD_N | ROAD_S)
    if straight_ns:
        out[2:8, 7:9] = PAINT_WHITE
    if straight_ew:
        out[7:9, 2:8] = PAINT_WHITE
    return out


def taxi_overlay(tile, mask):
    """A painted taxi line on the apron, from the chip's centre to the sides in the road mask."""
    out = tile.copy()
    mid = slice(7, 9)
    out[mid, mid] = PAINT_YELLOW
    if mask & ROAD_N:
        out[:8, mid] = PAINT_YELLOW
    if mask & ROAD_S:
        out[8:, mid] = PAINT_YELLOW
    if mask & ROAD_W:
        out[mid, :8] = PAINT_YELLOW
    if mask & ROAD_E:
        out[mid, 8:] = PAINT_YELLOW
    return out


# --- Runway and multi-chip pictures ---------------------------------------------------------------

def runway_chip(side, mark):
    """One half of a two-chip-wide runway: `side` 0 left, 1 right; `mark` plain, dash, keys or number."""
    tile = TEX["asphalt"].copy()
    edge = 1 if side == 0 else TILE - 2
    tile[:, edge] = PAINT_WHITE
    centre = TILE - 1 if side == 0 else 0
    if mark == "dash":
        tile[0:9, centre] = PAINT_WHITE
    elif mark == "keys":
        for x0 in range(3 if side == 0 else 1, 14, 3):
            tile[3:13, x0:x0 + 2] = PAINT_WHITE
    elif mark == "bar":
        tile[6:10, 1:15] = PAINT_WHITE
    return tile


def sliced(picture):
    """Cuts a picture whose sides are multiples of 16 into chips, keyed by (column, row)."""
    rows, cols = picture.shape[0] // TILE, picture.shape[1] // TILE
    return {(c, r): picture[r * TILE:(r + 1) * TILE, c * TILE:(c + 1) * TILE].copy()
            for r in range(rows) for c in range(cols)}


def tiled(name, cols, rows):
    return np.tile(TEX[name], (rows, cols, 1))


def rect(img, x0, y0, x1, y1, colour):
    img[y0:y1, x0:x1] = colour


def box(img, x0, y0, x1, y1, light, base, dark):
    """A raised block lit from the top-left: highlight on the top and left, shade on the bottom and right."""
    rect(img, x0, y0, x1, y1, base)
    rect(img, x0, y0, x1, y0 + 1, light)
    rect(img, x0, y0, x0 + 1, y1, light)
    rect(img, x0, y1 - 1, x1, y1, dark)
    rect(img, x1 - 1, y0, x1, y1, dark)


def cast_shadow(img, x0, y0, x1, y1, depth=3):
    """Darkens the ground just below and right of a block, as the top-left light would."""
    region = img[y0 + depth:y1 + depth, x0 + depth:x1 + depth]
    region[:] = (region.astype(np.int32) * 5 // 9).astype(np.uint8)
    return region


def quantise(img):
    """Snaps every pixel to the nearest palette colour, so shadows stay within the palette."""
    colours = np.array(pal.all_colours(), dtype=np.int32)
    flat = img.reshape(-1, 3).astype(np.int32)
    dist = ((flat[:, None, :] - colours[None, :, :]) ** 2).sum(axis=2)
    return colours[dist.argmin(axis=1)].astype(np.uint8).reshape(img.shape)


def hangar_picture():
    """A 3x2-chip hangar with a curved, ribbed roof on the apron."""
    img = tiled("concrete", 3, 2)
    cast_shadow(img, 3, 2, 45, 28, depth=4)
    for y in range(2, 28):
        t = (y - 2) / 25
        colour = pal.STEEL[1] if t < 0.25 else pal.STEEL[2] if t < 0.7 else pal.STEEL[3]
        rect(img, 3, y, 45, y + 1, colour)
    for x in range(6, 44, 4):
        rect(img, x, 2, x + 1, 28, pal.STEEL[3])
    rect(img, 3, 2, 45, 3, pal.STEEL[0])
    rect(img, 3, 2, 4, 28, pal.STEEL[0])
    rect(img, 3, 27, 45, 28, pal.STEEL[4])
    rect(img, 44, 2, 45, 28, pal.STEEL[4])
    rect(img, 14, 22, 34, 28, CONCRETE[3])
    rect(img, 14, 22, 34, 23, pal.STEEL[4])
    return quantise(img)


def tanks_picture():
    """Two round fuel tanks side by side, 2x1 chips."""
    img = tiled("concrete", 2, 1)
    ys, xs = np.mgrid[0:TILE, 0:2 * TILE]
    for cx in (8, 24):
        dx, dy = xs + 0.5 - cx, ys + 0.5 - 8
        shadow = (dx - 2) ** 2 + (dy - 2) ** 2 < 36
        img[shadow] = CONCRETE[3]
    for cx in (8, 24):
        dx, dy = xs + 0.5 - cx, ys + 0.5 - 8
        d2 = dx * dx + dy * dy
        img[d2 < 36] = pal.STEEL[1]
        img[(d2 < 36) & (dx + dy < -3)] = pal.STEEL[0]
        img[(d2 < 36) & (dx + dy > 4)] = pal.STEEL[2]
        img[(d2 >= 25) & (d2 < 36) & (dx + dy > 0)] = pal.STEEL[3]
        img[(d2 < 3)] = pal.RED[2]
    return img


def helipad_picture():
    """A 2x2-chip landing pad: a painted ring and an H."""
    img = tiled("concrete", 2, 2)
    ys, xs = np.mgrid[0:32, 0:32]
    d = np.sqrt((xs + 0.5 - 16) ** 2 + (ys + 0.5 - 16) ** 2)
    img[d < 13] = CONCRETE[2]
    img[(d >= 11) & (d < 13)] = PAINT_YELLOW
    rect(img, 11, 9, 14, 23, PAINT_WHITE)
    rect(img, 18, 9, 21, 23, PAINT_WHITE)
    rect(img, 14, 15, 18, 18, PAINT_WHITE)
    return img


def bunker_picture():
    """A 2x2-chip command bunker with roof vents."""
    img = tiled("concrete", 2, 2)
    cast_shadow(img, 3, 3, 28, 27, depth=3)
    box(img, 3, 3, 28, 27, CONCRETE[0], CONCRETE[2], CONCRETE[3])
    box(img, 6, 6, 25, 24, CONCRETE[1], CONCRETE[2], CONCRETE[3])
    for x in range(8, 23, 5):
        box(img, x, 8, x + 3, 11, pal.STEEL[1], pal.STEEL[3], pal.STEEL[4])
    box(img, 9, 15, 21, 21, pal.STEEL[1], pal.STEEL[2], pal.STEEL[4])
    for x in range(11, 20, 2):
        rect(img, x, 16, x + 1, 20, pal.STEEL[3])
    rect(img, 24, 4, 26, 6, pal.RED[1])
    return quantise(img)


def radar_picture():
    """A 2x2-chip radar dish on a round plinth, tilted toward the light."""
    img = tiled("concrete", 2, 2)
    ys, xs = np.mgrid[0:32, 0:32]
    dx, dy = xs + 0.5 - 15, ys + 0.5 - 15
    img[(dx - 3) ** 2 + (dy - 3) ** 2 < 121] = CONCRETE[3]
    d2 = dx * dx + dy * dy
    img[d2 < 121] = pal.STEEL[2]
    img[(d2 < 121) & (dx + dy < -6)] = pal.STEEL[1]
    img[(d2 < 81)] = pal.STEEL[3]
    img[(d2 < 81) & (dx + dy > 4)] = pal.STEEL[1]
    img[(d2 < 81) & (dx + dy > 9)] = pal.STEEL[0]
    img[(d2 >= 100) & (d2 < 121) & (dx + dy > 6)] = pal.STEEL[4]
    rect(img, 14, 14, 17, 17, pal.STEEL[4])
    rect(img, 15, 15, 16, 16, pal.RED[1])
    return quantise(img)


def crater_picture():
    """The 2x2-chip scar a destroyed ground base leaves: a scorched pit that fades into the grass
    well inside the border, so the outer ring matches plain land exactly."""
    img = tiled("grass", 2, 2)
    ys, xs = np.mgrid[0:32, 0:32]
    dx, dy = xs + 0.5 - 16, ys + 0.5 - 16
    wobble = 1.2 * np.sin(np.arctan2(dy, dx) * 5 + 0.7)
    d = np.sqrt(dx * dx + dy * dy) + wobble
    rng = random.Random(77)
    spatter = (d < 13) & ((xs + ys) % 3 == 0)
    img[(d < 13) & ~spatter] = SAND_DARK
    img[spatter] = GRASS_DEEP
    img[d < 11] = pal.EARTH[3]
    img[d < 8.5] = pal.EARTH[4]
    img[d < 6] = SCORCH
    rim_lit = (d >= 9) & (d < 11) & (dx + dy > 2)
    img[rim_lit] = SAND_DARK
    rim_dark = (d >= 8.5) & (d < 11) & (dx + dy < -2)
    img[rim_dark] = pal.EARTH[4]
    for _ in range(10):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(11.5, 13.5)
        put_x, put_y = int(16 + r * math.cos(a)), int(16 + r * math.sin(a))
        img[put_y, put_x] = pal.EARTH[3]
    return img


def carrier_picture():
    """The player's carrier, 4x15 chips: hull, flight deck with its runway lines, island, wake."""
    cols, rows = 4, 15
    w, h = cols * TILE, rows * TILE
    img = tiled("sea", cols, rows)
    ys, xs = np.mgrid[0:h, 0:w]
    # Hull outline: a pointed bow at the top, a square stern at the bottom.
    half = np.where(ys < 40, 4 + (ys / 40) * 24, 28.0)
    hull = (np.abs(xs + 0.5 - 32) < half) & (ys >= 4) & (ys < h - 8)
    wake = (~hull) & (ys >= h - 12) & (np.abs(xs + 0.5 - 32) < 22) & ((xs + ys) % 5 < 2)
    img[wake] = SEA_FOAM
    shadow = np.zeros_like(hull)
    shadow[3:, 3:] = hull[:-3, :-3]
    img[shadow & ~hull] = SEA_DEEP
    img[hull] = pal.STEEL[3]
    deck = (np.abs(xs + 0.5 - 32) < half - 2) & (ys >= 7) & (ys < h - 10)
    img[deck] = pal.STEEL[4]
    img[hull & (xs + 0.5 - 32 < 0) & (np.abs(xs + 0.5 - 32) >= half - 2)] = pal.STEEL[2]
    # Deck elevators and bow catapult tracks, a shade lighter than the deck.
    for y0 in (60, 150):
        rect(img, 8, y0, 14, y0 + 14, pal.STEEL[3])
        rect(img, 8, y0, 14, y0 + 1, pal.STEEL[2])
    for x0 in (22, 34):
        rect(img, x0, 14, x0 + 1, 44, pal.STEEL[3])
    # Flight deck markings: edge lines and the centre dashes.
    rect(img, 14, 30, 15, h - 14, PAINT_WHITE)
    rect(img, 41, 30, 42, h - 14, PAINT_WHITE)
    for y in range(34, h - 16, 12):
        rect(img, 27, y, 29, y + 6, PAINT_WHITE)
    rect(img, 18, h - 30, 38, h - 28, PAINT_YELLOW)
    # Island on the starboard side.
    cast_shadow(img, 48, 120, 56, 170, depth=3)
    box(img, 48, 120, 56, 170, pal.STEEL[1], pal.STEEL[2], pal.STEEL[4])
    box(img, 49, 132, 55, 142, pal.STEEL[0], pal.STEEL[1], pal.STEEL[3])
    rect(img, 51, 150, 53, 152, pal.RED[1])
    return quantise(img)


BLOCKS = {
    "hangar": hangar_picture, "tanks": tanks_picture, "helipad": helipad_picture,
    "bunker": bunker_picture, "radar": radar_picture, "carrier": carrier_picture,
}


def block_size(name):
    picture = BLOCKS[name]()
    return picture.shape[1] // TILE, picture.shape[0] // TILE
