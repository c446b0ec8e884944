"""The player's two ships: bank poses, shadow, engine flame, the lives icon and the menu cursor."""

import numpy as np

import palette
from sprite_raster import (BASE, BLUE, CYAN, FIRE, RED, STEEL, Sprite, paste, rotate, silhouette, snap)

SHIP_CELL = 32
BANK_POSES = (-2, -1, 0, 1, 2)
SHIP_ROWS = (0, 128)
SHADOW_POS = (0, 32)
FLAME_Y = 64
FLAME_CELL = 16
FLAME_FRAMES = 3
SHEET_SIZE = (160, 160)


def mirrored(half):
    """A closed outline from its right half (listed top to bottom), mirrored about x = 0."""
    return half + [(-x, y) for x, y in reversed(half)]


# Ship 0, the steady fighter: a broad fuselage, wide straight wings with gun pods, twin tail fins.
STEADY = {
    "wings": [(3, -3), (13, -1), (15, 3), (15, 8), (3, 8)],
    "fins": [(3, 7), (8, 10), (8, 13), (2, 13)],
    "body": mirrored([(0, -15), (2, -13), (3.5, -7), (4, 2), (4, 11), (2.5, 13.5)]),
    "guns": [(6.5, -4), (8.5, -4), (8.5, 3), (6.5, 3)],
    "canopy": (0, -6, 2.2, 4.2),
    "nozzle": [(-2.5, 10), (2.5, 10), (2, 13), (-2, 13)],
    "stripe": [(10, 0), (14, 2)],
    "nose": mirrored([(0, -15), (2, -13), (2.8, -10)]),
    "wing_mat": BLUE, "body_mat": BLUE, "trim_mat": STEEL, "nose_mat": STEEL,
}
# Ship 1, the fast interceptor: a long needle nose, sharply swept wings, canards.
SWIFT = {
    "wings": [(2.5, -4), (6, -1), (14, 9), (14, 12), (9, 11), (2.5, 10)],
    "fins": [(2, -10), (5.5, -6), (5.5, -4.5), (2, -5.5)],
    "body": mirrored([(0, -16), (1.5, -12), (2.5, -5), (3, 4), (3, 11), (2, 13.5)]),
    "guns": [(6.5, -3), (8.5, -3), (8.5, 4), (6.5, 4)],
    "canopy": (0, -5, 1.8, 3.6),
    "nozzle": [(-2, 10), (2, 10), (1.8, 13), (-1.8, 13)],
    "stripe": [(5, 2), (13, 10)],
    "nose": mirrored([(0, -16), (1.5, -12), (2.1, -9)]),
    "wing_mat": RED, "body_mat": STEEL, "trim_mat": RED, "nose_mat": RED,
}
DESIGNS = (STEADY, SWIFT)
# Both designs are drawn at this size so that they fit the 32-pixel cell with their outline.
FIT = 13.5 / 16


def _bank(points, bank, side):
    """Narrows a wing for the bank: the side that dips shrinks more than the side that rises."""
    dips = (bank > 0 and side > 0) or (bank < 0 and side < 0)
    k = 1 - (0.17 if dips else 0.06) * abs(bank)
    return [(x * k, y) for x, y in points]


def ship(design, bank=0, scale=1.0, angle=90, size=SHIP_CELL):
    """One ship picture: the design banked by `bank` steps, scaled, turned to `angle`, centred in the cell."""
    s = Sprite(size, size)
    c = size / 2

    def place(points, side=0):
        pts = _bank(points, bank, side) if side else [(x * (1 - 0.05 * abs(bank)), y) for x, y in points]
        pts = [(x * scale * FIT, y * scale * FIT) for x, y in pts]
        return rotate(pts, angle, c, c)

    def level_for(side):
        dips = (bank > 0 and side > 0) or (bank < 0 and side < 0)
        return BASE + (1 if dips and abs(bank) == 2 else 0) - (1 if not dips and bank else 0)

    for side in (1, -1):
        pts = [(x * side, y) for x, y in design["fins"]]
        s.poly(place(pts, side), design["trim_mat"], level_for(side) + 1)
    for side in (1, -1):
        pts = [(x * side, y) for x, y in design["wings"]]
        s.poly(place(pts, side), design["wing_mat"], level_for(side))
        stripe = [(x * side, y) for x, y in design["stripe"]]
        s.line(place(stripe, side), STEEL, 0, width=max(1, int(scale)))
    for side in (1, -1):
        pts = [(x * side, y) for x, y in design["guns"]]
        s.poly(place(pts, side), STEEL, BASE - (1 if side < 0 else 0))
    s.poly(place(design["body"]), design["body_mat"], BASE - 1)
    s.poly(place(design["nose"]), design["nose_mat"], BASE - 1)
    s.poly(place(design["nozzle"]), STEEL, BASE + 1)
    cx, cy, rx, ry = design["canopy"]
    shift = -0.6 * bank
    canopy = [(cx + shift + rx * np.cos(t), cy + ry * np.sin(t)) for t in np.linspace(0, 2 * np.pi, 20, False)]
    s.poly(place(canopy), CYAN, BASE)
    s.bevel()
    glint = place([(cx + shift - rx * 0.4, cy - ry * 0.45)])[0]
    s.dot(int(glint[0]), int(glint[1]), CYAN, 0)
    return s.to_rgb()


def flame(frame, scale=1.0, size=FLAME_CELL):
    """The engine flame, nose-up, its root at the top centre of the cell; three lengths flicker."""
    length = (10, 13, 8)[frame] * scale
    width = (3.2, 3.6, 3.0)[frame] * scale
    c = size / 2
    s = Sprite(size, size)
    layers = ((FIRE, 4, 1.0, 1.0), (FIRE, 2, 0.75, 0.8), (FIRE, 1, 0.5, 0.6), (FIRE, 0, 0.25, 0.35))
    for mat, level, wk, lk in layers:
        w, h = width * wk + 0.6, length * lk
        pts = [(c - w, 0), (c + w, 0), (c + w * 0.7, h * 0.45), (c, h), (c - w * 0.7, h * 0.45)]
        s.poly(pts, mat, level, flat=True)
    return s.to_rgb(outline=False)


def sheet():
    """chara_.png: both ships in their five bank poses, the shadow and the flame frames."""
    out = np.zeros((SHEET_SIZE[1], SHEET_SIZE[0], 3), np.uint8)
    for design, row in zip(DESIGNS, SHIP_ROWS):
        for i, bank in enumerate(BANK_POSES):
            paste(out, ship(design, bank), SHIP_CELL * i, row)
    paste(out, silhouette(ship(STEADY), palette.SHADOW), *SHADOW_POS)
    for f in range(FLAME_FRAMES):
        paste(out, flame(f), FLAME_CELL * f, FLAME_Y)
    return snap(out)


def lives_icon():
    """zanki.png: a small ship 0 in the top-left 32x32."""
    out = np.zeros((SHIP_CELL, SHIP_CELL, 3), np.uint8)
    paste(out, ship(STEADY, scale=0.8), 0, 0)
    return snap(out)


def cursor():
    """The menu cursor: ship 0 turned to point right, small enough for 16-pixel rows."""
    return ship(STEADY, scale=0.75, angle=0)
