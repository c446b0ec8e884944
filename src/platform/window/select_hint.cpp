// select_hint.cpp -- naming the keys bound now on the ship select, over the picture's own line.
#include "select_hint.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "key_names.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "preferences.h"

namespace {

// The line in the ship-select pictures (data/jikidetect*.png), and the background band as far
// above it, from which it is covered (an even distance keeps the background's dither in step).
constexpr int LINE_TOP = 287;
constexpr int LINE_BOTTOM = 299;  // one past
constexpr int LINE_LEFT = 32;
constexpr int LINE_RIGHT = 212;   // one past
constexpr int COVER_FROM = 12;    // rows above
constexpr int TEXT_Y = 286;
constexpr int KEYCODE_Z = 29;
constexpr int KEYCODE_RIGHT = 79, KEYCODE_LEFT = 80, KEYCODE_DOWN = 81, KEYCODE_UP = 82;

bool Bound(const std::vector<int>& keys, int code) {
  return std::find(keys.begin(), keys.end(), code) != keys.end();
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string FirstKey(const std::vector<int>& keys) {
  return keys.empty() ? "-" : Upper(KeyNameOfCode(keys.front()));
}

int Brightness(uint32_t pixel) {
  return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff);
}

}  // namespace

std::string SelectHintLine() {
  const auto& keys = GetInputBindings().keys;
  const bool zGoes = Bound(keys[BIND_FIRE], KEYCODE_Z) || Bound(keys[BIND_FIRE2], KEYCODE_Z);
  const bool arrowsChoose = Bound(keys[BIND_LEFT], KEYCODE_LEFT) ||
                            Bound(keys[BIND_RIGHT], KEYCODE_RIGHT) ||
                            Bound(keys[BIND_UP], KEYCODE_UP) || Bound(keys[BIND_DOWN], KEYCODE_DOWN);
  if (zGoes && arrowsChoose) return "";
  const std::string choose =
      arrowsChoose ? "ARROWS" : FirstKey(keys[BIND_LEFT]) + "/" + FirstKey(keys[BIND_RIGHT]);
  const std::string go = FirstKey(keys[BIND_FIRE].empty() ? keys[BIND_FIRE2] : keys[BIND_FIRE]);
  return choose + ": CHOOSE  " + go + ": GO";
}

void DrawSelectHint(uint32_t* frame, const std::string& line) {
  uint32_t colour = 0;
  for (int y = LINE_TOP; y < LINE_BOTTOM; ++y)
    for (int x = LINE_LEFT; x < LINE_RIGHT; ++x) {
      uint32_t& pixel = frame[y * CANVAS_WIDTH + x];
      if (Brightness(pixel) > Brightness(colour)) colour = pixel & 0xffffff;
      pixel = frame[(y - COVER_FROM) * CANVAS_WIDTH + x];
    }
  const int width = OverlayTextWidth(line, OVERLAY_LINE_SIZE);
  OverlayDrawPlainText(frame, line, std::max(0, (CANVAS_WIDTH - width) / 2), TEXT_Y,
                       OVERLAY_LINE_SIZE, colour);
}
