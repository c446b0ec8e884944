"""The boss: a flying battleship seen from above, bow down toward the player, engines glowing at its stern.

Its guns stand where the game releases their shots: the twin guns' orbs leave at (34, 79) and
(123, 79), the centre gun's at (80, 48); an orb's body is centred 6 pixels right of and below its
top-left, so the ship is drawn symmetric about x = 84.5 with its gun domes under the orbs' centres.
"""

from sprite_raster import (BASE, CYAN, FIRE, NAVY, RED, STEEL, VIOLET, Sprite, snap)
from sprite_shots import ORB_CENTRE

SIZE = (160, 120)
TWIN_SHOTS = ((34, 79), (123, 79))
CENTRE_SHOT = (80, 48)
AXIS = 84.5

def _side(points, side):
    return [(AXIS + side * x, y) for x, y in points]

def _both(s, points, mat, level):
    for side in (-1, 1):
        s.poly(_side(points, side), mat, level)

def _hull_outline():
    half = [(0, 2), (12, 4), (19, 14), (22, 40), (22, 82), (18, 100), (9, 113), (0, 118)]
    return [(AXIS + x, y) for x, y in half] + [(AXIS - x, y) for x, y in reversed(half)]

def _gun(s, cx, cy, r, barrel):
    for dx in (-2.5, 1.5):
        s.rect(int(cx + dx), int(cy), int(cx + dx) + 2, int(cy + barrel), STEEL, BASE - 1)
    s.ellipse(cx + 0.5, cy + 0.5, r, r, STEEL, BASE)
    s.ellipse(cx + 0.5, cy + 0.5, r - 3, r - 3, RED, BASE)

def boss():
    """skyship.png."""
    s = Sprite(*SIZE)
    _both(s, [(20, 26), (58, 36), (72, 50), (75, 70), (70, 86), (58, 98), (40, 100), (20, 92)], STEEL, BASE + 1)
    _both(s, [(24, 34), (56, 42), (66, 54), (68, 68), (26, 60)], VIOLET, BASE)
    _both(s, [(26, 64), (66, 72), (64, 80), (26, 74)], STEEL, BASE)
    _both(s, [(62, 84), (72, 72), (75, 74), (71, 88), (60, 98), (56, 96)], RED, BASE)
    for x in (30, 52):
        _both(s, [(x - 6, 14), (x + 6, 14), (x + 7, 40), (x - 7, 40)], STEEL, BASE)
        _both(s, [(x - 5, 8), (x + 5, 8), (x + 6, 15), (x - 6, 15)], NAVY, BASE + 1)
    s.poly(_hull_outline(), STEEL, BASE)
    s.poly([(AXIS - 18, 16), (AXIS - 4, 14), (AXIS - 4, 100), (AXIS - 16, 96)], STEEL, BASE - 1)
    s.rect(int(AXIS) - 11, 20, int(AXIS) + 13, 40, STEEL, BASE - 1)
    s.rect(int(AXIS) - 8, 24, int(AXIS) + 10, 30, NAVY, BASE + 1)
    s.poly([(AXIS - 6, 96), (AXIS + 6, 96), (AXIS, 110)], RED, BASE)
    for (x, y) in TWIN_SHOTS:
        _gun(s, x + ORB_CENTRE, y + ORB_CENTRE, 8, 13)
    cx, cy = CENTRE_SHOT
    _gun(s, cx + ORB_CENTRE, cy + ORB_CENTRE, 10, 16)
    s.shade_large_parts()
    s.bevel()
    for i in range(6):
        s.dot(int(AXIS) - 7 + 3 * i, 26, CYAN, 0)
        s.dot(int(AXIS) - 7 + 3 * i, 27, CYAN, 1)
    for x in (30, 52):
        for side in (-1, 1):
            nx = int(AXIS + side * x)
            s.rect(nx - 3, 4, nx + 3, 9, FIRE, 1, flat=True, new_part=False)
            s.rect(nx - 2, 2, nx + 2, 5, FIRE, 0, flat=True, new_part=False)
    for y in range(48, 92, 8):
        s.line([(AXIS + 6, y), (AXIS + 19, y)], STEEL, BASE + 1)
        s.line([(AXIS - 16, y), (AXIS - 5, y)], STEEL, BASE)
    for side in (-1, 1):
        for k in range(4):
            x = int(AXIS + side * (30 + 8 * k))
            s.dot(x, 60 + 3 * k, RED, 1)
        for k in range(5):
            x = int(AXIS + side * (28 + 7 * k))
            s.line([(x, 84 + k), (x, 92 + k)], STEEL, BASE + 2)
        s.line([(AXIS + side * 22, 40), (AXIS + side * 22, 84)], STEEL, BASE + 2)
    return snap(s.to_rgb())

