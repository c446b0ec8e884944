// map.h -- the stage map of 20 x 300 cells read from three layer files, and the chip sheet.
#pragma once

constexpr int MAP_COLS = 20;
constexpr int MAP_ROWS = 300;
constexpr int MAP_CELLS = MAP_COLS * MAP_ROWS;
constexpr int CHIP_SIZE = 16;
constexpr int CHIP_SHEET_COLS = 22;
constexpr int CHIP_SHEET_ROWS = 125;
constexpr int CHIP_COUNT = CHIP_SHEET_COLS * CHIP_SHEET_ROWS;
constexpr int SCROLL_Y_START = 4480;  // map height 4800 less the 320-pixel screen: the view's start

struct MapCell {
  int chip;    // tile of chipImages drawn for the cell
  int layer2;  // terrain kind, kept but not read by play
  int spawn;   // spawn code: 0 none; cleared once released
};

// Indexed [column][row]; row 0 is the top of the map.
extern MapCell stageMap[MAP_COLS][MAP_ROWS];
extern int chipImages[CHIP_COUNT];

// Reads the three layer files into stageMap and cuts the chip sheet into chipImages.
void LoadMap();
