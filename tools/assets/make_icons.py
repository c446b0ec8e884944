"""Writes the application icons, the player's ship on a transparent square, into packaging/icons/.

The ship is the level-flight sprite of ship 0 exactly as the game's sheet has it, enlarged by a whole
factor and centred, so every pixel of the art stays a crisp square. For sizes that are no whole multiple
of the sprite's cell (16, 48) the generator draws the same design at that size instead, since dropping
or doubling every other pixel would tear its outline.
"""

import argparse
import os

import numpy as np
from PIL import Image

import sprite_ships
from sprite_raster import snap

SIZES = (16, 32, 48, 64, 128, 256)
CELL = sprite_ships.SHIP_CELL


def cropped(rgb):
    ys, xs = np.nonzero(rgb.any(axis=2))
    return rgb[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def ship_art(size):
    """Ship 0 for a `size` icon, cropped to its drawn pixels: the sprite enlarged, or drawn at that size."""
    if size % CELL:
        return cropped(snap(sprite_ships.ship(sprite_ships.STEADY, scale=size / CELL, size=size)))
    art = cropped(snap(sprite_ships.ship(sprite_ships.STEADY)))
    factor = size // CELL
    return art.repeat(factor, axis=0).repeat(factor, axis=1)


def icon(size):
    """One RGBA icon: the ship centred on a transparent square; black (the colour key) is transparent."""
    art = ship_art(size)
    h, w = art.shape[:2]
    if h > size or w > size:
        raise ValueError(f"the ship does not fit a {size}-pixel icon")
    out = np.zeros((size, size, 4), np.uint8)
    top, left = (size - h) // 2, (size - w) // 2
    out[top:top + h, left:left + w, :3] = art
    out[top:top + h, left:left + w, 3] = np.where(art.any(axis=2), 255, 0)
    return out


def save(rgba, path):
    """Writes an RGBA PNG with fixed settings and no metadata, so the same pixels give the same bytes."""
    Image.fromarray(rgba, "RGBA").save(path, format="PNG", optimize=False, compress_level=9)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join("packaging", "icons"),
                        help="folder to write into (default: packaging/icons)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(args.out, f"varnox-{size}.png")
        save(icon(size), path)
        print("wrote", path)


if __name__ == "__main__":
    main()
