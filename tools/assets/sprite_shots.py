"""The shot sheet: spinning and plain enemy orbs, the player's needles by direction, and their shadows.

A shot's box starts at its cell's top-left (5x5 for an enemy's shot, 16x16 for the boss's), so the orbs
sit in the top-left of their cells with their white-hot core over the first 5x5 pixels, where a sphere
lit from the top-left shines anyway. The player's needle is centred where the ship's guns are.
"""

import math

import numpy as np

import palette
from sprite_raster import CYAN, FIRE, PINK, RAMPS, Sprite, paste, rotate, silhouette, snap

CELL = 16
COLUMNS = 25
ANGLE_STEP = 15
SPIN_ROW, PLAIN_POS, NEEDLE_ROW = 0, (0, 16), 32
SPIN_SHADOW_ROW, PLAIN_SHADOW_POS, NEEDLE_SHADOW_ROW = 48, (0, 64), 80
SHEET_SIZE = (COLUMNS * CELL, 96)

ORB_CENTRE = 6.0
ORB_RADIUS = 6.0
GLOW_RADIUS = 9.5
CORE = (1, 5)
NEEDLE_CENTRE = (8.0, 6.5)
# Shadows are drawn at half opacity 20 px down-right of their shot, so they keep to the solid shape:
# an orb's shadow is a disc a shade smaller than its body (the glow casts none), a needle's a thin
# streak a little shorter than the needle, two pixels wide in its middle only, so that the shadows
# of a volley stay apart.
ORB_SHADOW_RADIUS = 5.5
NEEDLE_SHADOW_HALF = 5.5
NEEDLE_SHADOW_MIDDLE = 4.0


def orb(ramp, spin=None):
    """An enemy orb: a hot body with a white core over the 5x5 box, and a checkered glow out to the 16x16.

    With `spin` (degrees) three dark notches ride the rim at that phase, so the orb visibly turns.
    """
    s = Sprite(CELL, CELL)
    c = ORB_CENTRE
    ys, xs = np.mgrid[0:CELL, 0:CELL] + 0.5
    d = np.hypot(xs - c, ys - c)
    glow = (d >= ORB_RADIUS + 1) & (d < GLOW_RADIUS) & ((xs + ys) % 2 < 1)
    s.ellipse(c, c, ORB_RADIUS, ORB_RADIUS, ramp, 3, flat=True)
    s.ellipse(c - 0.5, c - 0.5, ORB_RADIUS - 1.5, ORB_RADIUS - 1.5, ramp, 2, flat=True)
    s.ellipse(c - 1, c - 1, 3.5, 3.5, ramp, 1, flat=True)
    s.ellipse(c - 1.5, c - 1.5, 2.5, 2.5, ramp, 0, flat=True)
    rgb = s.to_rgb()
    rgb[glow] = RAMPS[ramp][3]
    rgb[CORE[0]:CORE[1], CORE[0]:CORE[1]] = palette.WHITE
    if spin is not None:
        for k in range(3):
            for da in (-8, 8):
                a = math.radians(spin + 120 * k + da)
                x = int(c + (ORB_RADIUS - 1.2) * math.cos(a))
                y = int(c - (ORB_RADIUS - 1.2) * math.sin(a))
                rgb[y, x] = palette.OUTLINE
    return rgb


def needle(angle):
    """The player's shot: a white-cored cyan needle pointing along its flight."""
    s = Sprite(CELL, CELL)
    cx, cy = NEEDLE_CENTRE
    body = [(0, -6.5), (1.6, -3.5), (1.6, 5.5), (0, 6.5), (-1.6, 5.5), (-1.6, -3.5)]
    core = [(0, -5.5), (0.6, -3), (0.6, 4), (-0.6, 4), (-0.6, -3)]
    s.poly(rotate(body, angle, cx, cy), CYAN, 2, flat=True)
    s.poly(rotate(core, angle, cx, cy), CYAN, 0, flat=True)
    rgb = s.to_rgb()
    tip = rotate([(0, -4.5)], angle, cx, cy)[0]
    rgb[int(tip[1]), int(tip[0])] = palette.WHITE
    return rgb


def orb_shadow():
    """An orb's shadow: a round disc under the body, centred on it, in the shadow colour."""
    s = Sprite(CELL, CELL)
    s.ellipse(ORB_CENTRE, ORB_CENTRE, ORB_SHADOW_RADIUS, ORB_SHADOW_RADIUS, PINK, flat=True)
    return silhouette(s.to_rgb(outline=False), palette.SHADOW)


def needle_shadow(angle):
    """A needle's shadow: a one-pixel streak along its flight, two pixels wide in the middle."""
    s = Sprite(CELL, CELL)
    cx, cy = NEEDLE_CENTRE
    for half, width in ((NEEDLE_SHADOW_HALF, 1), (NEEDLE_SHADOW_MIDDLE, 2)):
        s.line(rotate([(0, -half), (0, half)], angle, cx, cy), CYAN, width=width)
    return silhouette(s.to_rgb(outline=False), palette.SHADOW)


def sheet():
    """bullet.png."""
    out = np.zeros((SHEET_SIZE[1], SHEET_SIZE[0], 3), np.uint8)
    plain = orb(FIRE)
    paste(out, plain, *PLAIN_POS)
    paste(out, orb_shadow(), *PLAIN_SHADOW_POS)
    for n in range(COLUMNS):
        spin = orb(PINK, ANGLE_STEP * n)
        shot = needle(ANGLE_STEP * n)
        paste(out, spin, CELL * n, SPIN_ROW)
        paste(out, orb_shadow(), CELL * n, SPIN_SHADOW_ROW)
        paste(out, shot, CELL * n, NEEDLE_ROW)
        paste(out, needle_shadow(ANGLE_STEP * n), CELL * n, NEEDLE_SHADOW_ROW)
    return snap(out)
