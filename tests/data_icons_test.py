"""Checks the application icons in packaging/icons/: square, transparent around the ship, crisp, centred."""

import os
import unittest

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "packaging", "icons")
SIZES = (16, 32, 48, 64, 128, 256)
# The level-flight pose of ship 0 in the ships' sheet.
SHIP_CELL = (64, 0, 32)


def load(size):
    return Image.open(os.path.join(ICONS, f"varnox-{size}.png"))


def drawn_box(mask):
    ys, xs = np.nonzero(mask)
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


class Icons(unittest.TestCase):
    def test_every_size_is_a_square_ship_on_transparency(self):
        for size in SIZES:
            with self.subTest(size=size):
                pic = load(size)
                self.assertEqual((pic.mode, pic.size), ("RGBA", (size, size)))
                rgba = np.asarray(pic)
                alpha = rgba[..., 3]
                self.assertEqual(set(np.unique(alpha)), {0, 255}, "edges must stay crisp")
                self.assertFalse(rgba[alpha == 0].any(), "transparent pixels carry colour")
                x0, y0, x1, y1 = drawn_box(alpha > 0)
                self.assertGreaterEqual(max(x1 - x0, y1 - y0), size * 0.8, "ship too small for its icon")
                self.assertLessEqual(abs(x0 - (size - x1)), 1, "not centred across")
                self.assertLessEqual(abs(y0 - (size - y1)), 1, "not centred down")

    def test_whole_multiples_of_the_sprite_are_its_pixels_enlarged(self):
        x, y, n = SHIP_CELL
        sheet = np.asarray(Image.open(os.path.join(ROOT, "data", "chara_.png")).convert("RGB"))
        sprite = sheet[y:y + n, x:x + n]
        x0, y0, x1, y1 = drawn_box(sprite.any(axis=2))
        ship = sprite[y0:y1, x0:x1]
        for size in (s for s in SIZES if s % n == 0):
            with self.subTest(size=size):
                rgba = np.asarray(load(size))
                bx0, by0, bx1, by1 = drawn_box(rgba[..., 3] > 0)
                f = size // n
                self.assertTrue((rgba[by0:by1, bx0:bx1, :3] == ship.repeat(f, 0).repeat(f, 1)).all())


if __name__ == "__main__":
    unittest.main()
