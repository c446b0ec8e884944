"""Pixel-art drawing for the sprites: material layers with top-left bevel shading, outlines, palette snapping."""

import math

import numpy as np
from PIL import Image, ImageDraw

import palette

PINK_RAMP = palette.SPRITE_EXTRA[0:5]
NAVY_RAMP = palette.SPRITE_EXTRA[5:10]

# Each material is a ramp of five shades, 0 the lit highlight and 4 the deepest shade.
STEEL, BLUE, RED, FIRE, GREEN, EARTH, VIOLET, CYAN, PINK, NAVY = range(10)
RAMPS = [palette.STEEL, palette.BLUE, palette.RED, palette.FIRE, palette.GREEN, palette.EARTH,
         palette.VIOLET, palette.CYAN, PINK_RAMP, NAVY_RAMP]
BASE = 2
LEVELS = 5


def rotate(points, degrees, cx=0.0, cy=0.0):
    """Turns points given nose-up (facing 90) so that they face `degrees` (0 right, 90 up), about (cx, cy)."""
    phi = math.radians(degrees - 90)
    c, s = math.cos(phi), math.sin(phi)
    return [(cx + x * c + y * s, cy - x * s + y * c) for x, y in points]


def circle_points(cx, cy, r, n=24):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


class Sprite:
    """A small picture built from parts: every pixel holds a material, a shade level and a part number.

    Parts are shaded as raised plates lit from the top-left (a lighter rim where the part's top or left
    edge meets something else, a darker one at its bottom and right), then the whole is outlined.
    """

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.mat = np.full((h, w), -1, np.int16)
        self.level = np.zeros((h, w), np.int16)
        self.part = np.zeros((h, w), np.int32)
        self.flat = np.zeros((h, w), bool)
        self.parts = 0

    def _mask(self, draw_fn):
        img = Image.new("L", (self.w, self.h), 0)
        draw_fn(ImageDraw.Draw(img))
        return np.asarray(img) > 0

    def _paint(self, mask, mat, level, flat, new_part):
        if new_part:
            self.parts += 1
        self.mat[mask] = mat
        self.level[mask] = level
        self.part[mask] = self.parts
        self.flat[mask] = flat

    def poly(self, points, mat, level=BASE, flat=False, new_part=True):
        pts = [(x - 0.5, y - 0.5) for x, y in points]
        self._paint(self._mask(lambda d: d.polygon(pts, fill=255)), mat, level, flat, new_part)

    def ellipse(self, cx, cy, rx, ry, mat, level=BASE, flat=False, new_part=True):
        box = [cx - rx, cy - ry, cx + rx - 1, cy + ry - 1]
        self._paint(self._mask(lambda d: d.ellipse(box, fill=255)), mat, level, flat, new_part)

    def rect(self, x0, y0, x1, y1, mat, level=BASE, flat=False, new_part=True):
        mask = np.zeros((self.h, self.w), bool)
        mask[max(0, y0):max(0, y1), max(0, x0):max(0, x1)] = True
        self._paint(mask, mat, level, flat, new_part)

    def line(self, points, mat, level=BASE, width=1, flat=True, new_part=False):
        pts = [(x - 0.5, y - 0.5) for x, y in points]
        self._paint(self._mask(lambda d: d.line(pts, fill=255, width=width)), mat, level, flat, new_part)

    def dot(self, x, y, mat, level=BASE):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.mat[y, x] = mat
            self.level[y, x] = level
            self.flat[y, x] = True

    def mask(self):
        return self.mat >= 0

    def shade_large_parts(self, min_pixels=150):
        """Gives big plates a lit top-left and a shaded bottom-right, with a dithered step between."""
        ys, xs = np.mgrid[0:self.h, 0:self.w]
        checker = (xs + ys) % 2 == 0
        for p in range(1, self.parts + 1):
            m = (self.part == p) & ~self.flat & (self.mat >= 0)
            if m.sum() < min_pixels:
                continue
            t = (xs + ys)[m]
            lo, hi = t.min(), t.max()
            norm = np.zeros((self.h, self.w))
            norm[m] = (t - lo) / max(1, hi - lo)
            self.level[m & ((norm > 0.72) | ((norm > 0.6) & checker))] += 1
            self.level[m & ((norm < 0.15) | ((norm < 0.25) & checker))] -= 1

    def bevel(self):
        """Lights every part from the top-left: rims facing up-left one shade lighter, down-right one darker."""
        filled = self.mat >= 0
        pad_part = np.pad(self.part, 1, constant_values=-1)
        pad_fill = np.pad(filled, 1, constant_values=False)

        def differs(dy, dx):
            other = pad_part[1 + dy:1 + dy + self.h, 1 + dx:1 + dx + self.w]
            other_fill = pad_fill[1 + dy:1 + dy + self.h, 1 + dx:1 + dx + self.w]
            return (other != self.part) | ~other_fill

        lit = differs(-1, 0) | differs(0, -1)
        dark = differs(1, 0) | differs(0, 1)
        shade = self.level.copy()
        shade[lit & ~dark] -= 1
        shade[dark & ~lit] += 1
        shade[dark & lit & differs(1, 1)] += 1
        keep = self.flat | ~filled
        self.level = np.where(keep, self.level, np.clip(shade, 0, LEVELS - 1))

    def to_rgb(self, outline=True):
        """The finished picture: shaded parts, near-black outline around the whole, black elsewhere."""
        rgb = np.zeros((self.h, self.w, 3), np.uint8)
        filled = self.mat >= 0
        for m, ramp in enumerate(RAMPS):
            for lv, colour in enumerate(ramp):
                rgb[(self.mat == m) & (np.clip(self.level, 0, LEVELS - 1) == lv)] = colour
        if outline:
            rgb[outline_ring(filled)] = palette.OUTLINE
        return rgb


def outline_ring(filled, diagonal=False):
    """Empty pixels that touch a filled one (4-neighbours, or 8 with diagonal)."""
    p = np.pad(filled, 1, constant_values=False)
    h, w = filled.shape
    ring = np.zeros_like(filled)
    steps = [(-1, 0), (1, 0), (0, -1), (0, 1)]
    if diagonal:
        steps += [(-1, -1), (-1, 1), (1, -1), (1, 1)]
    for dy, dx in steps:
        ring |= p[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
    return ring & ~filled


def silhouette(rgb, colour):
    """Every drawn pixel of a picture in one colour (shadows)."""
    out = np.zeros_like(rgb)
    out[rgb.any(axis=2)] = colour
    return out


def paste(sheet, rgb, x, y):
    """Copies a finished cell into a sheet, keeping what is under its transparent pixels."""
    h, w = rgb.shape[:2]
    region = sheet[y:y + h, x:x + w]
    drawn = rgb.any(axis=2)
    region[drawn] = rgb[drawn]


def snap(rgb):
    """Moves every pixel to the nearest colour of the palette; black stays black (transparent)."""
    colours = np.array(palette.all_colours(), np.int32)
    flat = rgb.reshape(-1, 3).astype(np.int32)
    out = np.zeros_like(flat)
    drawn = flat.any(axis=1)
    src = flat[drawn]
    best = np.zeros(len(src), np.int64)
    best_d = np.full(len(src), 1 << 60, np.int64)
    for i, c in enumerate(colours):
        d = ((src - c) ** 2 * np.array([3, 4, 2])).sum(axis=1)
        better = d < best_d
        best[better] = i
        best_d[better] = d[better]
    out[drawn] = colours[best]
    return out.reshape(rgb.shape).astype(np.uint8)


def save(rgb, path):
    """Writes an RGB PNG with fixed settings, so the same pixels always give the same bytes."""
    Image.fromarray(rgb, "RGB").save(path, format="PNG", optimize=False, compress_level=9)
