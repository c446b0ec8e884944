// rotation.cpp -- turning the frame and the arrows a quarter turn either way.
#include "rotation.h"

#include <cstring>

#include "platform/platform.h"

bool RotationIsValid(int degrees) {
  return degrees == ROTATE_NONE || degrees == ROTATE_CLOCKWISE || degrees == ROTATE_ANTICLOCKWISE;
}

int RotatedWidth(int width, int height, int degrees) {
  return degrees == ROTATE_NONE ? width : height;
}

int RotatedHeight(int width, int height, int degrees) {
  return degrees == ROTATE_NONE ? height : width;
}

void RotateFrame(const uint32_t* frame, int width, int height, int degrees, uint32_t* out) {
  if (degrees == ROTATE_NONE) {
    memcpy(out, frame, size_t(width) * size_t(height) * sizeof *out);
    return;
  }
  // Clockwise, the frame's pixel (x, y) lands at (height - 1 - y, x); anticlockwise at
  // (y, width - 1 - x). The shown picture is height pixels wide.
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = frame + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      const size_t at = degrees == ROTATE_CLOCKWISE
                            ? size_t(x) * height + size_t(height - 1 - y)
                            : size_t(width - 1 - x) * height + size_t(y);
      out[at] = row[x];
    }
  }
}

GameKey ScreenArrowFor(GameKey key, int degrees) {
  // Clockwise the game's up points right on the screen, its left points up, and so round.
  static constexpr GameKey ROUND[] = {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT};  // clockwise order
  int index = -1;
  for (int i = 0; i < 4; ++i)
    if (ROUND[i] == key) index = i;
  if (index < 0 || degrees == ROTATE_NONE) return key;
  return ROUND[(index + (degrees == ROTATE_CLOCKWISE ? 1 : 3)) % 4];
}
