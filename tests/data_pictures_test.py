"""Checks the game's pictures in data/ against the layout the game reads from them."""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
import palette  # noqa: E402
import make_sprites  # noqa: E402

DATA = os.path.join(ROOT, "data")
COLUMNS = 25

# name: (minimum width, minimum height, exact)
SIZES = {
    "chara_.png": (160, 160, False),
    "bullet.png": (400, 96, False),
    "Enemy.png": (800, 288, False),
    "skyship.png": (160, 120, False),
    "bakuhatsu.png": (960, 80, True),
    "zanki.png": (32, 32, False),
    "title.png": (240, 353, False),
    "jikidetect.png": (240, 320, True),
    "jikidetect2.png": (240, 320, True),
    "jikidetect0.png": (240, 320, True),
    "syutugeki.png": (240, 640, False),
    "back.png": (240, 320, True),
}


def load(name):
    return np.asarray(Image.open(os.path.join(DATA, name)).convert("RGB")).astype(np.int32)


def ink(pixels):
    return pixels.any(axis=-1)


def cell(pic, x, y, w, h):
    return pic[y:y + h, x:x + w]


def row_cells(y, size, count=COLUMNS):
    return [(size * n, y, size, size) for n in range(count)]


# Sprite cells the game draws: every one must be drawn and must sit inside its cell with a clear border.
SPRITE_CELLS = {
    "chara_.png": row_cells(0, 32, 5) + row_cells(128, 32, 5) + [(0, 32, 32, 32)],
    "Enemy.png": row_cells(0, 32) + row_cells(32, 32) + row_cells(64, 32) + row_cells(160, 32),
}
# Cells that must be drawn but may reach their edges (shots anchor at the top-left, the base is ground).
DRAWN_CELLS = {
    "chara_.png": row_cells(64, 16, 3),
    "bullet.png": row_cells(0, 16) + row_cells(32, 16) + row_cells(48, 16) + row_cells(80, 16)
    + [(0, 16, 16, 16), (0, 64, 16, 16)],
    "Enemy.png": [(0, 96, 32, 64), (0, 256, 64, 32)],
    "bakuhatsu.png": row_cells(0, 80, 11),
    "zanki.png": [(0, 0, 32, 32)],
    "title.png": [(0, 321, 32, 32), (0, 0, 240, 320)],
    "skyship.png": [(0, 0, 160, 120)],
}


class PictureLayout(unittest.TestCase):
    def test_sizes(self):
        for name, (w, h, exact) in SIZES.items():
            with self.subTest(name):
                pic = load(name)
                if exact:
                    self.assertEqual(pic.shape[:2], (h, w))
                else:
                    self.assertGreaterEqual(pic.shape[1], w)
                    self.assertGreaterEqual(pic.shape[0], h)

    def test_every_pixel_is_black_or_from_the_palette(self):
        colours = {tuple(c) for c in palette.all_colours()} | {(0, 0, 0)}
        for name in SIZES:
            with self.subTest(name):
                used = {tuple(c) for c in load(name).reshape(-1, 3)}
                self.assertEqual(used - colours, set())

    def test_cells_the_game_reads_are_drawn(self):
        for table in (SPRITE_CELLS, DRAWN_CELLS):
            for name, cells in table.items():
                pic = load(name)
                for c in cells:
                    with self.subTest(name=name, cell=c):
                        self.assertGreater(ink(cell(pic, *c)).sum(), 10)

    def test_sprites_stay_inside_their_cells(self):
        for name, cells in SPRITE_CELLS.items():
            pic = load(name)
            for c in cells:
                with self.subTest(name=name, cell=c):
                    m = ink(cell(pic, *c))
                    border = np.concatenate([m[0], m[-1], m[:, 0], m[:, -1]])
                    self.assertFalse(border.any(), "sprite touches its cell's edge")

    def test_cell_outsides_are_transparent(self):
        """Pixels of the sheets that no cell covers are black, so no stray ink shows at cell seams."""
        chara = load("chara_.png")
        self.assertFalse(ink(chara[32:64, 32:]).any())
        self.assertFalse(ink(chara[80:128]).any())
        enemy = load("Enemy.png")
        self.assertFalse(ink(enemy[96:160, 32:]).any())
        self.assertFalse(ink(enemy[192:256]).any())
        bullet = load("bullet.png")
        self.assertFalse(ink(bullet[16:32, 16:]).any())
        self.assertFalse(ink(bullet[64:80, 16:]).any())
        title = load("title.png")
        self.assertFalse(ink(title[320]).any())

    def test_explosion_starts_on_a_small_enemy_and_ends_gone(self):
        strip = load("bakuhatsu.png")
        frames = [ink(cell(strip, 80 * p, 0, 80, 80)) for p in range(12)]
        ys, xs = np.nonzero(frames[0])
        self.assertLess(abs(xs.mean() - 16), 4)
        self.assertLess(abs(ys.mean() - 16), 4)
        self.assertLess(frames[11].sum(), frames[5].sum() // 10)
        for p, f in enumerate(frames):
            with self.subTest(frame=p):
                edges = np.concatenate([f[0], f[-1], f[:, 0], f[:, -1]])
                self.assertFalse(edges.any(), "frame clipped at an edge")


class ShotFairness(unittest.TestCase):
    def setUp(self):
        self.sheet = load("bullet.png")

    def enemy_cells(self):
        return [cell(self.sheet, *c) for c in row_cells(0, 16) + [(0, 16, 16, 16)]]

    def test_enemy_shot_core_fills_its_five_pixel_box(self):
        white = np.array(palette.WHITE)
        for n, c in enumerate(self.enemy_cells()):
            with self.subTest(column=n):
                box = c[:5, :5]
                self.assertGreaterEqual(ink(box).sum(), 20)
                self.assertTrue((box == white).all(axis=2).any(), "no white-hot core in the box")

    def test_enemy_shot_body_roughly_fills_the_boss_box(self):
        for n, c in enumerate(self.enemy_cells()):
            with self.subTest(column=n):
                ys, xs = np.nonzero(ink(c))
                self.assertGreaterEqual(xs.max() - xs.min() + 1, 12)
                self.assertGreaterEqual(ys.max() - ys.min() + 1, 12)

    def test_player_needle_is_centred_on_its_box_for_every_direction(self):
        for n, (x, y, w, h) in enumerate(row_cells(32, 16)):
            with self.subTest(column=n):
                ys, xs = np.nonzero(ink(cell(self.sheet, x, y, w, h)))
                self.assertTrue(4 <= xs.mean() <= 10 and 3 <= ys.mean() <= 10)

    def test_enemy_and_player_shots_share_no_colour(self):
        def colours(cells):
            out = set()
            for c in cells:
                out |= {tuple(p) for p in cell(self.sheet, *c).reshape(-1, 3)}
            return out - {(0, 0, 0), palette.OUTLINE, palette.WHITE}

        enemy = colours(row_cells(0, 16) + [(0, 16, 16, 16)])
        player = colours(row_cells(32, 16))
        self.assertEqual(enemy & player, set())
        self.assertTrue(player <= set(palette.CYAN))


def axis_degrees(mask):
    """The direction of a shape's long axis, 0 to 180 degrees (0 along x, 90 along y)."""
    ys, xs = np.nonzero(mask)
    cov = np.cov(np.vstack([xs, ys]))
    vals, vecs = np.linalg.eigh(cov)
    dx, dy = vecs[:, np.argmax(vals)]
    return np.degrees(np.arctan2(dy, dx)) % 180


class ShotShadows(unittest.TestCase):
    """Shadows are drawn at half opacity under their shots; they must keep to the shot's solid shape."""

    def setUp(self):
        self.sheet = load("bullet.png")

    def shadow_cell(self, x, y):
        c = cell(self.sheet, x, y, 16, 16)
        self.assertEqual({tuple(p) for p in c[ink(c)]}, {palette.SHADOW})
        return ink(c)

    def test_orb_shadows_are_round_discs_under_the_body(self):
        cells = [((x, 48), (x, 0)) for x, _, _, _ in row_cells(48, 16)] + [((0, 64), (0, 16))]
        for (x, y), (sx, sy) in cells:
            with self.subTest(cell=(x, y)):
                m = self.shadow_cell(x, y)
                ys, xs = np.nonzero(m)
                box = m[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
                self.assertEqual(box.shape[0], box.shape[1])
                self.assertLess(box.shape[0], 13, "wider than the orb's body")
                for mirrored in (box[::-1], box[:, ::-1], box.T):
                    self.assertTrue((box == mirrored).all(), "not symmetric like a disc")
                self.assertLess(box.mean(), 0.88, "a block, not a disc")
                self.assertFalse((m & ~ink(cell(self.sheet, sx, sy, 16, 16))).any())

    def test_needle_shadows_are_thin_streaks_along_the_needle(self):
        for n, (x, y, w, h) in enumerate(row_cells(80, 16)):
            with self.subTest(column=n):
                m = self.shadow_cell(x, y)
                shot = ink(cell(self.sheet, x, 32, w, h))
                self.assertFalse((m & ~shot).any(), "shadow reaches outside its needle")
                self.assertLessEqual(m.sum(), shot.sum() // 3)
                turn = abs(axis_degrees(m) - axis_degrees(shot))
                self.assertLess(min(turn, 180 - turn), 12)


class Screens(unittest.TestCase):
    def test_ship_select_prompt_strip_is_dark_and_the_three_pictures_differ(self):
        pics = [load(n) for n in ("jikidetect.png", "jikidetect2.png", "jikidetect0.png")]
        for pic in pics:
            self.assertLessEqual(pic[:16].max(), 40)
        for a in range(3):
            for b in range(a + 1, 3):
                self.assertTrue((pics[a] != pics[b]).any())

    def test_sortie_fades_to_black_at_its_top_and_has_a_deck_under_the_ship(self):
        pic = load("syutugeki.png")
        self.assertFalse(ink(pic[0]).any())
        self.assertLessEqual(pic[:8].max(), 40)
        under_ship = pic[560:620, 104:136]
        self.assertTrue(ink(under_ship).all())
        self.assertLess(under_ship[:, :, 2].mean() - under_ship[:, :, 0].mean(), 40, "ship starts over water")

    def test_title_menu_items_stand_beside_the_cursor_positions(self):
        pic = load("title.png")
        white = (pic == np.array(palette.WHITE)).all(axis=2)
        for y in (182, 214, 246):
            with self.subTest(cursor_y=y):
                self.assertGreater(white[y + 8:y + 24, 98:236].sum(), 15)

    def test_result_rows_are_dark_enough_for_white_text(self):
        pic = load("back.png")
        for y in (32, 64, 96):
            with self.subTest(row=y):
                self.assertLess(pic[y:y + 16, 32:220].mean(), 60)

    def test_boss_guns_are_under_their_shots(self):
        pic = load("skyship.png")
        for x, y in ((34, 79), (123, 79), (80, 48)):
            with self.subTest(gun=(x, y)):
                self.assertTrue(ink(pic[y + 3:y + 10, x + 3:x + 10]).all())


class Regeneration(unittest.TestCase):
    def test_generator_reproduces_every_picture_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "assets", "make_sprites.py"),
                            "--out", out], check=True, capture_output=True)
            for name in make_sprites.PICTURES:
                with self.subTest(name):
                    with open(os.path.join(out, name), "rb") as a, open(os.path.join(DATA, name), "rb") as b:
                        self.assertEqual(a.read(), b.read())

    def test_generator_writes_exactly_the_pictures_checked_here(self):
        self.assertEqual(set(make_sprites.PICTURES), set(SIZES))


if __name__ == "__main__":
    unittest.main()
