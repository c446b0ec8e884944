"""The full-screen pictures: title with logo and menu, ship select, take-off deck, result panel."""

import random

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import palette
from sprite_raster import NAVY_RAMP, outline_ring, paste, snap
from sprite_ships import STEADY, SWIFT, cursor, ship

SCREEN = (240, 320)
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

TITLE_SIZE = (240, 353)
TITLE_CURSOR_POS = (0, 321)
TITLE_MENU_X = 100
TITLE_MENU_Y = (182, 214, 246)
HORIZON = 288
TITLE_ITEMS = ("GAME START", "SOUND TEST", "EXIT")
CURSOR_CELL = 32

PROMPT_STRIP = 16
SORTIE_SIZE = (240, 640)
SORTIE_SHIP_X = 104
RESULT_ROWS = (32, 64, 96)

BAYER = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def blank(w, h):
    return np.zeros((h, w, 3), np.uint8)


def text_mask(text, size, font=FONT_BOLD, spacing=0):
    """Crisp one-bit letters, cropped to their ink."""
    f = ImageFont.truetype(font, size)
    width = sum(int(f.getlength(ch)) + spacing for ch in text) + size
    img = Image.new("1", (width, size * 2), 0)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    x = 0
    for ch in text:
        d.text((x, 0), ch, font=f, fill=1)
        x += int(f.getlength(ch)) + spacing
    m = np.asarray(img, bool)
    ys, xs = np.nonzero(m)
    return m[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def draw_text(out, mask, x, y, ramp, shadow=True, outer=None):
    """Letters lit from above (a ramp from top to bottom), outlined in near-black, with a drop shadow."""
    h, w = mask.shape
    pad = 3
    grid = np.zeros((h + 2 * pad, w + 2 * pad), bool)
    grid[pad:pad + h, pad:pad + w] = mask
    ring = outline_ring(grid, diagonal=True)
    region = out[y - pad:y - pad + grid.shape[0], x - pad:x - pad + grid.shape[1]]
    if shadow:
        sh = np.zeros_like(grid)
        sh[2:, 2:] = (grid | ring)[:-2, :-2]
        region[sh] = palette.OUTLINE
    if outer is not None:
        region[outline_ring(grid | ring)] = outer
    region[ring] = palette.OUTLINE
    rows = np.arange(grid.shape[0])[:, None].repeat(grid.shape[1], 1)
    band = np.clip(((rows - pad) * len(ramp)) // max(1, h), 0, len(ramp) - 1)
    for i, colour in enumerate(ramp):
        region[grid & (band == i)] = colour
    top = grid & ~np.roll(grid, 1, 0)
    region[top] = palette.WHITE


def vertical_gradient(out, y0, y1, colours, x0=0, x1=None):
    """Fills rows y0..y1 blending through colours with an ordered dither, the way 16-bit skies were done."""
    x1 = out.shape[1] if x1 is None else x1
    ys, xs = np.mgrid[y0:y1, x0:x1]
    pos = (ys - y0) / max(1, y1 - y0 - 1) * (len(colours) - 1)
    idx = np.floor(pos).astype(int)
    frac = pos - idx
    dither = BAYER[ys % 4, xs % 4]
    idx = np.clip(idx + (frac > dither), 0, len(colours) - 1)
    out[y0:y1, x0:x1] = np.array(colours, np.uint8)[idx]


def stars(out, rng, count, y0, y1):
    for _ in range(count):
        x, y = rng.randrange(out.shape[1]), rng.randrange(y0, y1)
        out[y, x] = rng.choice([palette.WHITE, palette.CYAN[0], palette.STEEL[1], palette.BLUE[0]])


def sea(out, rng, y0, y1, x0=0, x1=None):
    """Deep blue water with short light wave crests."""
    x1 = out.shape[1] if x1 is None else x1
    vertical_gradient(out, y0, y1, [palette.BLUE[3], palette.BLUE[2], palette.BLUE[3]], x0, x1)
    for _ in range((x1 - x0) * (y1 - y0) // 90):
        x, y = rng.randrange(x0, x1 - 4), rng.randrange(y0, y1)
        n = rng.randrange(2, 5)
        out[y, x:x + n] = palette.BLUE[1]
        if rng.random() < 0.3:
            out[y, x + 1] = palette.BLUE[0]


def scaled_ship(design, scale, angle=90):
    size = int(32 * scale) + 4
    return ship(design, scale=scale, angle=angle, size=size)


def title():
    """title.png: the screen with logo and menu, and the cursor below it."""
    rng = random.Random(11)
    out = blank(*TITLE_SIZE)
    w, h = SCREEN
    vertical_gradient(out, 0, HORIZON, [NAVY_RAMP[4], NAVY_RAMP[3], NAVY_RAMP[2], NAVY_RAMP[1],
                                        palette.VIOLET[4], palette.RED[4], palette.RED[3]])
    stars(out, rng, 70, 0, 200)
    vertical_gradient(out, HORIZON, HORIZON + 4, [palette.FIRE[2], palette.FIRE[3]])
    sea(out, rng, HORIZON + 4, h)
    for y in range(HORIZON + 5, h, 2):
        span = 36 - (y - HORIZON) * 2
        if span > 0:
            out[y, 120 - span:120 + span:2] = palette.FIRE[2]
    paste(out, scaled_ship(STEADY, 2.6, angle=100), 152, 236)
    paste(out, scaled_ship(SWIFT, 1.6, angle=96), 14, 262)
    logo = text_mask("VARNOX", 46, spacing=1)
    draw_text(out, logo, (w - logo.shape[1]) // 2, 52, [palette.CYAN[0], palette.CYAN[1], palette.BLUE[1],
                                                        palette.BLUE[2], palette.BLUE[3]],
              outer=palette.FIRE[2])
    sub = text_mask("AIR COMBAT", 12, spacing=3)
    draw_text(out, sub, (w - sub.shape[1]) // 2, 112, [palette.FIRE[0], palette.FIRE[1], palette.FIRE[2]])
    for label, y in zip(TITLE_ITEMS, TITLE_MENU_Y):
        m = text_mask(label, 15)
        draw_text(out, m, TITLE_MENU_X, y + (CURSOR_CELL - m.shape[0]) // 2,
                  [palette.WHITE, palette.STEEL[0], palette.STEEL[1]])
    out[h:] = 0
    paste(out, cursor(), *TITLE_CURSOR_POS)
    return snap(out)


def frame_box(out, x0, y0, x1, y1, edge, fill):
    out[y0:y1, x0:x1] = palette.OUTLINE
    out[y0 + 1:y1 - 1, x0 + 1:x1 - 1] = edge[0]
    out[y0 + 2:y1 - 1, x0 + 2:x1 - 1] = edge[2]
    out[y0 + 2:y1 - 2, x0 + 2:x1 - 2] = edge[1]
    out[y0 + 3:y1 - 3, x0 + 3:x1 - 3] = palette.OUTLINE
    out[y0 + 4:y1 - 4, x0 + 4:x1 - 4] = fill


def dim(region):
    """Darkens a finished area with a checker of night navy (the unchosen ship)."""
    ys, xs = np.mgrid[0:region.shape[0], 0:region.shape[1]]
    region[((ys + xs) % 2 == 0) & region.any(axis=2)] = NAVY_RAMP[4]


SHIPS = (
    (STEADY, "TYPE-A", "STEADY", 2),
    (SWIFT, "TYPE-B", "SWIFT", 4),
)
MAX_SPEED = 4


def ship_select(chosen):
    """jikidetect*.png: both ships side by side; `chosen` 0 or 1 is lit, None shows neither."""
    rng = random.Random(5)
    out = blank(*SCREEN)
    w, h = SCREEN
    vertical_gradient(out, PROMPT_STRIP, h, [NAVY_RAMP[4], NAVY_RAMP[3], NAVY_RAMP[2]])
    out[:PROMPT_STRIP] = NAVY_RAMP[4]
    out[PROMPT_STRIP] = NAVY_RAMP[1]
    stars(out, rng, 40, PROMPT_STRIP + 2, h)
    for i, (design, name, word, speed) in enumerate(SHIPS):
        x0, x1 = 8 + 116 * i, 116 + 116 * i
        lit = chosen == i
        edge = [palette.FIRE[0], palette.FIRE[2], palette.FIRE[4]] if lit else \
            [palette.STEEL[2], palette.STEEL[3], palette.STEEL[4]]
        frame_box(out, x0, 40, x1, 272, edge, NAVY_RAMP[2] if lit else NAVY_RAMP[3])
        cx = (x0 + x1) // 2
        if lit:
            for r, colour in ((40, NAVY_RAMP[1]), (30, NAVY_RAMP[0])):
                ys, xs = np.mgrid[0:h, 0:w]
                out[((xs - cx) ** 2 + (ys - 112) ** 2 < r * r) & ((xs + ys) % 2 == 0)] = colour
        big = scaled_ship(design, 2.0)
        paste(out, big, cx - big.shape[1] // 2, 112 - big.shape[0] // 2)
        ramp = [palette.WHITE, palette.FIRE[0], palette.FIRE[1]] if lit else \
            [palette.STEEL[1], palette.STEEL[2], palette.STEEL[2]]
        m = text_mask(name, 14)
        draw_text(out, m, cx - m.shape[1] // 2, 166, ramp)
        m = text_mask(word, 11, spacing=1)
        draw_text(out, m, cx - m.shape[1] // 2, 190, [palette.CYAN[0], palette.CYAN[1]] if lit else
                  [palette.STEEL[2], palette.STEEL[3]])
        m = text_mask("SPEED", 10, spacing=1)
        draw_text(out, m, x0 + 12, 224, [palette.STEEL[0], palette.STEEL[1]], shadow=False)
        for k in range(MAX_SPEED):
            bx = x0 + 12 + 22 * k
            on = k < speed
            colour = (palette.CYAN[1] if lit else palette.STEEL[2]) if on else NAVY_RAMP[4]
            out[240:252, bx:bx + 18] = palette.OUTLINE
            out[241:251, bx + 1:bx + 17] = colour
            if on:
                out[241, bx + 1:bx + 17] = palette.CYAN[0] if lit else palette.STEEL[1]
        if not lit:
            dim(out[44:268, x0 + 4:x1 - 4])
    hint = text_mask("ARROWS: CHOOSE   Z: GO", 10, spacing=1)
    draw_text(out, hint, (w - hint.shape[1]) // 2, 290, [palette.STEEL[0], palette.STEEL[1]], shadow=False)
    return snap(out)


def sortie():
    """syutugeki.png: a carrier's deck from above, bow at the top over a sea that fades into the night."""
    rng = random.Random(3)
    w, h = SORTIE_SIZE
    out = blank(w, h)
    sea(out, rng, 0, h)
    fade = 90
    ys, xs = np.mgrid[0:fade, 0:w]
    dark = BAYER[ys % 4, xs % 4] >= np.clip((ys - 6) / fade, 0, 1) ** 1.3
    out[:fade][dark] = NAVY_RAMP[4]
    out[:fade][dark & (ys < fade // 3)] = 0
    cx = SORTIE_SHIP_X + 16
    left, right, bow_tip, bow_base = cx - 52, cx + 52, 96, 170
    deck = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(deck)
    d.polygon([(cx, bow_tip), (right, bow_base), (right, h), (left, h), (left, bow_base)], fill=1)
    d.rectangle([right, 330, right + 22, 430], fill=1)
    m = np.asarray(deck, bool)
    ring = outline_ring(m, diagonal=True)
    out[outline_ring(m | ring)] = palette.BLUE[0]
    out[ring] = palette.OUTLINE
    out[m] = palette.STEEL[3]
    ys, xs = np.mgrid[0:h, 0:w]
    out[m & ((ys // 2 + xs // 2) % 2 == 0) & (xs < cx - 20)] = palette.STEEL[2]
    for y in range(bow_base, h, 40):
        out[y, left:right] = palette.STEEL[4]
    out[bow_base:h, left + 3] = palette.FIRE[1]
    out[bow_base:h, right - 4] = palette.FIRE[1]
    for y in range(bow_tip + 30, h, 16):
        out[y:y + 8, cx - 1:cx + 1] = palette.WHITE
    for x in (cx - 8, cx + 7):
        out[bow_tip + 50:h - 40, x] = palette.STEEL[4]
    for y in range(bow_base + 8, h, 24):
        out[y, left + 8:left + 12] = palette.FIRE[0]
        out[y, right - 13:right - 9] = palette.FIRE[0]
    out[330:430, right:right + 22] = palette.STEEL[2]
    frame_box(out, right + 2, 346, right + 20, 414, [palette.STEEL[0], palette.STEEL[2], palette.STEEL[4]],
              palette.STEEL[3])
    out[356:404:6, right + 8:right + 14] = palette.CYAN[1]
    out[612:622, cx - 20:cx + 20] = palette.OUTLINE
    out[613:621, cx - 19:cx + 19] = palette.FIRE[3]
    out[613:621:2, cx - 19:cx + 19] = palette.OUTLINE
    number = text_mask("07", 28)
    draw_text(out, number, cx - number.shape[1] // 2, 200, [palette.STEEL[1], palette.STEEL[2]], shadow=False)
    for x0, y0 in ((left + 8, 330), (right - 40, 500)):
        out[y0:y0 + 36, x0:x0 + 32] = palette.OUTLINE
        out[y0 + 1:y0 + 35, x0 + 1:x0 + 31] = palette.FIRE[1]
        out[y0 + 1:y0 + 35:4, x0 + 1:x0 + 31] = palette.OUTLINE
        out[y0 + 3:y0 + 33, x0 + 3:x0 + 29] = palette.STEEL[4]
        out[y0 + 3, x0 + 3:x0 + 29] = palette.OUTLINE
    for k in range(3):
        y = bow_tip + 26 + 12 * k
        for dx in range(10):
            out[y + dx // 2:y + dx // 2 + 2, cx - 3 - dx] = palette.WHITE
            out[y + dx // 2:y + dx // 2 + 2, cx + 2 + dx] = palette.WHITE
    for y in range(420, 600, 3):
        out[y, cx - 4 + (y * 7) % 3] = palette.STEEL[4]
        out[y, cx + 3 - (y * 5) % 3] = palette.STEEL[4]
    for y in range(bow_base, h, 2):
        foam = 1 + (y // 7) % 3
        out[y, left - 2 - foam:left - 2] = palette.BLUE[0] if y % 4 else palette.WHITE
        out[y, right + 2:right + 2 + foam] = palette.BLUE[0] if y % 4 else palette.WHITE
    parked = scaled_ship(SWIFT, 0.8, angle=180)
    for y in (250, 282, 456):
        paste(out, parked, left + 2, y)
    return snap(out)


def result_panel():
    """back.png: a framed night-blue panel behind the three tally lines, and a stage clear banner."""
    out = blank(*SCREEN)
    frame_box(out, 12, 14, 228, 126, [palette.STEEL[0], palette.STEEL[2], palette.STEEL[4]], NAVY_RAMP[2])
    for y in RESULT_ROWS:
        out[y - 3:y + 19, 20:220] = NAVY_RAMP[3]
        out[y + 19, 20:220] = NAVY_RAMP[1]
    for x, y in ((16, 18), (222, 18), (16, 120), (222, 120)):
        out[y:y + 3, x:x + 3] = palette.STEEL[1]
    banner = text_mask("STAGE CLEAR", 22, spacing=1)
    draw_text(out, banner, (SCREEN[0] - banner.shape[1]) // 2, 150,
              [palette.FIRE[0], palette.FIRE[1], palette.FIRE[2], palette.FIRE[3]])
    return snap(out)
