"""The enemy sheet: the flier by facing, its rotor by phase, the turret by aim, the ground base and shadows."""

import math

import numpy as np

import palette
from sprite_raster import (BASE, EARTH, FIRE, RED, STEEL, VIOLET, Sprite, paste, rotate, silhouette,
                           snap)
from sprite_ships import mirrored

CELL = 32
COLUMNS = 25
ANGLE_STEP = 15
BODY_ROW, ROTOR_ROW, TURRET_ROW, SHADOW_ROW = 0, 32, 64, 160
BASE_POS, BASE_SIZE = (0, 96), (32, 64)
BASE_SHADOW_POS, BASE_SHADOW_SIZE = (0, 256), (64, 32)
SHEET_SIZE = (COLUMNS * CELL, 288)
CENTRE = CELL / 2

HULL = mirrored([(0, -13), (3, -9), (5, -2), (5, 6), (3, 12)])
WING = [(4, -5), (12, 0), (14, 6), (13, 9), (9, 8), (4, 6)]
WING_TIP = [(12, 0), (14, 6), (13, 9), (11, 8), (11, 1)]
TAIL = [(3, 7), (7, 11), (7, 14), (2, 12)]
# The flier is scaled so that it fits its cell, outline included, at every facing.
REACH = 13.0
FLIER_SCALE = REACH / max(math.hypot(x, y) for x, y in HULL + WING + WING_TIP + TAIL)


def flier(angle):
    """The flier's body, nose along `angle`: a violet hull, forward wings with red tips, a red eye."""
    s = Sprite(CELL, CELL)

    def place(points):
        return rotate([(x * FLIER_SCALE, y * FLIER_SCALE) for x, y in points], angle, CENTRE, CENTRE)

    for side in (1, -1):
        s.poly(place([(x * side, y) for x, y in TAIL]), VIOLET, BASE + 1)
        s.poly(place([(x * side, y) for x, y in WING]), VIOLET, BASE)
        s.poly(place([(x * side, y) for x, y in WING_TIP]), RED, BASE)
    s.poly(place(HULL), VIOLET, BASE - 1)
    s.ellipse(*place([(0, -7)])[0], 2.0, 2.0, RED, 1)
    s.bevel()
    eye = place([(-0.6, -7.6)])[0]
    s.dot(int(eye[0]), int(eye[1]), FIRE, 0)
    return s.to_rgb()


def rotor(phase):
    """The flier's spinning layer: three steel blades round a hub, turned by `phase` degrees."""
    s = Sprite(CELL, CELL)
    for k in range(3):
        a = phase + 120 * k
        blade = [(-1.0, -2), (1.0, -2), (1.8, -11), (0, -12.5), (-1.0, -11)]
        s.poly(rotate(blade, a, CENTRE, CENTRE), STEEL, BASE - 1)
    s.ellipse(CENTRE, CENTRE, 3.5, 3.5, STEEL, BASE)
    s.bevel()
    s.dot(int(CENTRE) - 1, int(CENTRE) - 1, STEEL, 0)
    return s.to_rgb()


def turret(angle):
    """The gun turret over the base, its twin barrels along `angle`."""
    s = Sprite(CELL, CELL)
    for side in (-1, 1):
        barrel = [(side * 1.2 - 1, -3), (side * 1.2 + 1, -3), (side * 1.2 + 1, -REACH), (side * 1.2 - 1, -REACH)]
        s.poly(rotate(barrel, angle, CENTRE, CENTRE), STEEL, BASE - 1)
    s.ellipse(CENTRE, CENTRE, 8, 8, STEEL, BASE)
    s.ellipse(CENTRE, CENTRE, 4, 4, RED, BASE)
    s.bevel()
    muzzle = rotate([(0, -5)], angle, CENTRE, CENTRE)[0]
    s.dot(int(muzzle[0]), int(muzzle[1]), FIRE, 1)
    return s.to_rgb()


def ground_base():
    """The emplacement's base: an armoured pad with the turret ring on top and a bunker below."""
    w, h = BASE_SIZE
    s = Sprite(w, h)
    s.poly([(4, 0), (28, 0), (32, 4), (32, 60), (28, 64), (4, 64), (0, 60), (0, 4)], EARTH, BASE + 1)
    s.poly([(6, 2), (26, 2), (30, 6), (30, 26), (26, 30), (6, 30), (2, 26), (2, 6)], STEEL, BASE)
    s.ellipse(16, 16, 11, 11, STEEL, BASE + 2)
    s.rect(4, 34, 28, 58, STEEL, BASE + 1)
    for i in range(3):
        s.rect(7, 37 + 7 * i, 25, 41 + 7 * i, STEEL, BASE + 2)
    s.bevel()
    for x in range(2, 30, 4):
        s.line([(x, 62), (x + 2, 60)], FIRE, 1)
    for x, y in ((3, 3), (28, 3), (3, 28), (28, 28)):
        s.dot(x, y, RED, 1)
    return s.to_rgb()


def base_shadow():
    """The base's cast shadow, falling to the lower right of its lower half."""
    w, h = BASE_SHADOW_SIZE
    s = Sprite(w, h)
    s.poly([(2, 0), (38, 0), (40, 3), (40, 29), (37, 32), (8, 32), (2, 27)], STEEL, flat=True)
    return silhouette(s.to_rgb(outline=False), palette.SHADOW)


def sheet():
    """Enemy.png."""
    out = np.zeros((SHEET_SIZE[1], SHEET_SIZE[0], 3), np.uint8)
    for n in range(COLUMNS):
        angle = ANGLE_STEP * n
        body = flier(angle)
        paste(out, body, CELL * n, BODY_ROW)
        paste(out, silhouette(body, palette.SHADOW), CELL * n, SHADOW_ROW)
        paste(out, rotor(angle), CELL * n, ROTOR_ROW)
        paste(out, turret(angle), CELL * n, TURRET_ROW)
    paste(out, ground_base(), *BASE_POS)
    paste(out, base_shadow(), *BASE_SHADOW_POS)
    return snap(out)


def preview_flier(angle, phase):
    """A flier as the game composes it (body then rotor), for looking at."""
    out = flier(angle)
    paste(out, rotor(phase), 0, 0)
    return out


