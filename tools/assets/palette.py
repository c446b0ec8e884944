"""The one palette every picture of the game is drawn from (RGB).

A 16-bit-era arcade look: light comes from the top-left, so each material has a highlight, a base,
a shade and a deep shade. Black (0, 0, 0) is the transparent colour of every picture except the chip
sheet; sprites use OUTLINE (near-black) for their dark pixels.
"""

TRANSPARENT = (0, 0, 0)
OUTLINE = (8, 8, 16)
WHITE = (248, 248, 248)

# Greys and metals (ships, the boss, buildings).
STEEL = [(232, 236, 240), (176, 184, 200), (120, 128, 152), (72, 76, 100), (40, 42, 60)]
# Blues (ship 0, sea).
BLUE = [(168, 216, 255), (88, 152, 232), (40, 88, 184), (24, 48, 120), (16, 24, 72)]
# Reds (ship 1, enemy markings, fire).
RED = [(255, 176, 160), (240, 88, 72), (192, 40, 40), (120, 24, 32), (64, 16, 24)]
# Oranges and yellows (flames, explosions, enemy bullets).
FIRE = [(255, 252, 200), (255, 232, 96), (255, 176, 40), (232, 104, 24), (160, 48, 16)]
# Greens (land, forest).
GREEN = [(168, 216, 112), (112, 176, 72), (64, 128, 56), (40, 88, 48), (24, 56, 36)]
# Earth and sand (shores, roads, craters).
EARTH = [(240, 224, 168), (208, 176, 120), (160, 120, 80), (112, 80, 56), (72, 48, 40)]
# Purples and magentas (enemy craft, enemy shots' core).
VIOLET = [(248, 168, 248), (216, 96, 216), (152, 48, 168), (96, 32, 120), (56, 24, 72)]
# Cyans (the player's shots, canopies).
CYAN = [(208, 255, 255), (120, 232, 248), (48, 176, 216), (24, 112, 160), (16, 64, 104)]
SHADOW = (16, 16, 24)

# Colours added for the sprites.
SPRITE_EXTRA = [
    # Hot pinks (enemy bullets), highlight to deep shade.
    (255, 208, 236), (255, 112, 188), (232, 40, 136), (160, 24, 96), (96, 16, 64),
    # Night navies (screen backgrounds, panels), highlight to deep shade.
    (56, 64, 112), (36, 42, 84), (22, 28, 60), (14, 18, 42), (10, 12, 28),
]

# Colours added for the terrain.
TERRAIN_EXTRA = [
    (48, 128, 184), (72, 168, 208),  # shallow water, light shallows
    (176, 172, 160), (144, 140, 132), (112, 108, 104), (80, 78, 80),  # concrete greys
    (60, 60, 68), (44, 44, 52),  # asphalt
    (48, 40, 36),  # scorched earth
]


def all_colours():
    """Every colour of the palette, for checks that a picture stays within it."""
    colours = [OUTLINE, WHITE, SHADOW]
    for ramp in (STEEL, BLUE, RED, FIRE, GREEN, EARTH, VIOLET, CYAN):
        colours.extend(ramp)
    colours.extend(SPRITE_EXTRA)
    colours.extend(TERRAIN_EXTRA)
    return colours
