// map.cpp -- reading the map layers and cutting the chip sheet.
//
// A layer file is one stream of decimal integers filling the grid row by row from the top. Each
// value: skip white space, an optional sign, digits, then one comma if it follows at once. The
// first value that cannot be read ends that layer; the cells after it keep what they held, and
// one line says where the layer stopped.
#include "map.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "base/regular_file.h"
#include "platform/platform.h"

MapCell stageMap[MAP_COLS][MAP_ROWS];
int chipImages[CHIP_COUNT];

namespace {

constexpr int MAP_LAYERS = 3;
const char* const LAYER_FILES[MAP_LAYERS] = {"./data/mapdata01.txt", "./data/mapdata02.txt",
                                   "./data/mapdata03.txt"};
int MapCell::* const LAYER_FIELDS[MAP_LAYERS] = {&MapCell::chip, &MapCell::layer2, &MapCell::spawn};
const char CHIP_SHEET_FILE[] = "./data/mapchip.bmp";
constexpr int SHOWN_TEXT_BYTES = 16;  // of the text a layer stopped at

// A layer file read byte by byte, counting where it is (ftell would ask the kernel every time).
struct LayerStream {
  FILE* file;
  long offset = 0;
  int Get() {
    const int c = getc(file);
    offset += c != EOF;
    return c;
  }
  void Unget(int c) {
    ungetc(c, file);
    --offset;
  }
};

// Reads one value by the layer rule; false when none can be read (end of file, a character that
// cannot start a number, a number too large for an int).
bool ReadValue(LayerStream& in, int& value) {
  int c = in.Get();
  while (c != EOF && isspace(c)) c = in.Get();
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = in.Get();
  }
  if (c == EOF || !isdigit(c)) return false;
  long long magnitude = 0;
  while (c != EOF && isdigit(c)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    c = in.Get();
  }
  if (c != ',' && c != EOF) in.Unget(c);
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

// The text from offset on, past white space, as a quoted C-style string, or "the end of the file".
std::string TextAt(FILE* file, long offset) {
  if (fseek(file, offset, SEEK_SET) != 0) return "an unreadable place";
  int c = getc(file);
  while (c != EOF && isspace(c)) c = getc(file);
  if (c == EOF) return "the end of the file";
  std::string shown = "\"";
  for (int n = 0; n < SHOWN_TEXT_BYTES && c != EOF; ++n, c = getc(file)) {
    char escaped[8];
    if (c == '"' || c == '\\')
      snprintf(escaped, sizeof escaped, "\\%c", c);
    else if (c >= 0x20 && c < 0x7f)
      snprintf(escaped, sizeof escaped, "%c", c);
    else
      snprintf(escaped, sizeof escaped, "\\x%02x", c);
    shown += escaped;
  }
  return shown + (c == EOF ? "\"" : "\"...");
}

void ReadLayer(const char* path, int MapCell::*field) {
  std::string error;
  FILE* file = OpenRegularFile(path, &error);
  if (!file) {
    fprintf(stderr, "varnox: cannot open map layer %s: %s\n", path, error.c_str());
    return;
  }
  LayerStream in{file};
  int values = 0;
  long valueStart = 0;
  bool reading = true;
  for (int row = 0; row < MAP_ROWS && reading; ++row) {
    for (int col = 0; col < MAP_COLS && reading; ++col) {
      valueStart = in.offset;
      reading = ReadValue(in, stageMap[col][row].*field);
      values += reading;
    }
  }
  if (!reading)
    fprintf(stderr, "varnox: map layer %s ends at value %d of %d, at %s\n", path, values + 1,
            MAP_CELLS, TextAt(file, valueStart).c_str());
  fclose(file);
}

}  // namespace

void LoadMap() {
  for (int layer = 0; layer < MAP_LAYERS; ++layer)
    ReadLayer(LAYER_FILES[layer], LAYER_FIELDS[layer]);
  LoadPictureTiles(CHIP_SHEET_FILE, CHIP_COUNT, CHIP_SHEET_COLS, CHIP_SHEET_ROWS, CHIP_SIZE,
                   CHIP_SIZE, chipImages);
}
