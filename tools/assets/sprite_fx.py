"""The explosion strip: a flash, a fireball of rolling puffs, drifting smoke, then nothing."""

import math
import random

import numpy as np

import palette
from sprite_raster import snap

FRAME = 80
FRAMES = 12
SIZE = (FRAME * FRAMES, FRAME)
# The blast centres on a 32x32 enemy's middle; smoke drifts a little toward the lower right.
CENTRE = (18.0, 19.0)
DRIFT = 1.2
SEED = 1987

BAYER = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0
HEAT_COLOURS = [
    (0.86, palette.WHITE), (0.74, palette.FIRE[0]), (0.62, palette.FIRE[1]), (0.50, palette.FIRE[2]),
    (0.40, palette.FIRE[3]), (0.32, palette.FIRE[4]), (0.26, palette.RED[3]),
]
SMOKE_COLOURS = [palette.STEEL[2], palette.STEEL[3], palette.STEEL[4], palette.SHADOW]


def _puffs(rng):
    puffs = [(0.0, 0.0, 9.0)]
    for i in range(10):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(4, 11)
        puffs.append((d * math.cos(a), d * math.sin(a), rng.uniform(4.5, 8.0)))
    return puffs


def _sparks(rng):
    return [(rng.uniform(0, 2 * math.pi), rng.uniform(2.5, 4.5)) for _ in range(10)]


def frame(t, puffs, sparks):
    """Picture t of the explosion, 0 to 11."""
    out = np.zeros((FRAME, FRAME, 3), np.uint8)
    ys, xs = np.mgrid[0:FRAME, 0:FRAME] + 0.5
    cx, cy = CENTRE
    if t == 0:
        d = np.hypot(xs - cx, ys - cy)
        star = np.minimum(np.abs(xs - cx), np.abs(ys - cy))
        out[(star < 1.2) & (d < 13)] = palette.FIRE[1]
        out[d < 8] = palette.FIRE[1]
        out[d < 6.5] = palette.FIRE[0]
        out[d < 4.5] = palette.WHITE
        return out
    grow = min(1.0, 0.45 + 0.2 * t)
    cool = t / 10.0
    thin = max(0.0, (t - 6) / 5.0)
    best = np.full((FRAME, FRAME), -1.0)
    light = np.zeros((FRAME, FRAME))
    for px, py, r in puffs:
        rr = r * grow * (1 + 0.12 * t)
        # Puffs stay clear of the frame's top and left edges, where the picture would cut them.
        dx = xs - max(rr + 1, cx + px * (0.6 + 0.14 * t) + DRIFT * t)
        dy = ys - max(rr + 1, cy + py * (0.6 + 0.14 * t) + DRIFT * t)
        d = np.hypot(dx, dy) / rr
        inside = d < 1
        heat = 1.15 - cool - 0.45 * d
        lit = -(dx + dy) / (rr * 1.41)
        take = inside & (heat > best)
        best[take] = heat[take]
        light[take] = lit[take]
    drawn = best > -1
    if thin > 0:
        drawn &= np.tile(BAYER, (FRAME // 4, FRAME // 4)) >= thin
    for level, colour in reversed(HEAT_COLOURS):
        out[drawn & (best >= level)] = colour
    smoke = drawn & (best < HEAT_COLOURS[-1][0])
    shade = np.clip((0.6 - light) * 2, 0, len(SMOKE_COLOURS) - 1).astype(int)
    for i, colour in enumerate(SMOKE_COLOURS):
        out[smoke & (shade == i)] = colour
    if 1 <= t <= 8:
        for a, v in sparks:
            for k in range(2):
                dist = v * (t + 2) - 2.5 * k
                x = int(cx + dist * math.cos(a))
                y = int(cy + dist * math.sin(a))
                if 0 < x < FRAME - 1 and 0 < y < FRAME - 1:
                    out[y, x] = palette.FIRE[0] if k == 0 and t < 5 else palette.FIRE[2]
    return out


def strip():
    """bakuhatsu.png."""
    rng = random.Random(SEED)
    puffs, sparks = _puffs(rng), _sparks(rng)
    out = np.zeros((SIZE[1], SIZE[0], 3), np.uint8)
    for t in range(FRAMES):
        out[:, FRAME * t:FRAME * (t + 1)] = frame(t, puffs, sparks)
    return snap(out)
