"""Writes every picture of the game except the chip sheet into data/ (or the folder given with --out)."""

import argparse
import os

import sprite_boss
import sprite_enemies
import sprite_fx
import sprite_screens
import sprite_shots
import sprite_ships
from sprite_raster import save

PICTURES = {
    "chara_.png": sprite_ships.sheet,
    "bullet.png": sprite_shots.sheet,
    "Enemy.png": sprite_enemies.sheet,
    "skyship.png": sprite_boss.boss,
    "bakuhatsu.png": sprite_fx.strip,
    "zanki.png": sprite_ships.lives_icon,
    "title.png": sprite_screens.title,
    "jikidetect.png": lambda: sprite_screens.ship_select(0),
    "jikidetect2.png": lambda: sprite_screens.ship_select(1),
    "jikidetect0.png": lambda: sprite_screens.ship_select(None),
    "syutugeki.png": sprite_screens.sortie,
    "back.png": sprite_screens.result_panel,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default="data", help="folder to write into (default: data)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in PICTURES.items():
        save(make(), os.path.join(args.out, name))
        print("wrote", os.path.join(args.out, name))


if __name__ == "__main__":
    main()
