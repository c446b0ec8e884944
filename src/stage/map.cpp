// map.cpp -- reading the map layers and cutting the chip sheet.
//
// A layer file is one stream of decimal integers filling the grid row by row from the top. Each
// value: skip white space, an optional sign, digits, then one comma if it follows at once. The
// first value that cannot be read ends that layer; the cells after it keep what they held.
#include "map.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "../platform/platform.h"

MapCell stageMap[MAP_COLS][MAP_ROWS];
int chipImages[CHIP_COUNT];

namespace {

constexpr int MAP_LAYERS = 3;
const char* const LAYER_FILES[MAP_LAYERS] = {"./data/mapdata01.txt", "./data/mapdata02.txt",
                                   "./data/mapdata03.txt"};
int MapCell::* const LAYER_FIELDS[MAP_LAYERS] = {&MapCell::chip, &MapCell::layer2, &MapCell::spawn};
const char CHIP_SHEET_FILE[] = "./data/mapchip.bmp";

// Reads one value by the layer rule; false when none can be read (end of file, a character that
// cannot start a number, a number too large for an int).
bool ReadValue(FILE* file, int& value) {
  int c = getc(file);
  while (c != EOF && isspace(c)) c = getc(file);
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = getc(file);
  }
  if (c == EOF || !isdigit(c)) return false;
  long long magnitude = 0;
  while (c != EOF && isdigit(c)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    c = getc(file);
  }
  if (c != ',' && c != EOF) ungetc(c, file);
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

void ReadLayer(const char* path, int MapCell::*field) {
  FILE* file = fopen(path, "r");
  if (!file) {
    fprintf(stderr, "varnox: cannot open map layer %s\n", path);
    return;
  }
  bool reading = true;
  for (int row = 0; row < MAP_ROWS && reading; ++row)
    for (int col = 0; col < MAP_COLS && reading; ++col)
      reading = ReadValue(file, stageMap[col][row].*field);
  fclose(file);
}

}  // namespace

void LoadMap() {
  for (int layer = 0; layer < MAP_LAYERS; ++layer)
    ReadLayer(LAYER_FILES[layer], LAYER_FIELDS[layer]);
  LoadPictureTiles(CHIP_SHEET_FILE, CHIP_COUNT, CHIP_SHEET_COLS, CHIP_SHEET_ROWS, CHIP_SIZE,
                   CHIP_SIZE, chipImages);
}
