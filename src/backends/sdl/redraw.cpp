// redraw.cpp -- which frames go to the window: one that differs from the last one sent, and
// any after the window lost its pixels (exposed, resized, fullscreen on or off). An unchanged
// title then costs neither us nor the X server a copy.
#include <algorithm>
#include <cstring>
#include <vector>

#include "sdl_backend.h"

namespace {

constexpr size_t COMPARE_CHUNK = 240;  // pixels: a row of the canvas

std::vector<uint32_t> sent;  // the last frame sent, overlay included
bool redrawPending = true;

}  // namespace

namespace sdl {

void RedrawNeeded() { redrawPending = true; }

bool RedrawPending() { return redrawPending; }

// Compared row by row: a frame that differs (most frames in play) stops the comparison early and
// is copied from the first row that differs.
bool FrameIsNew(const uint32_t* frame, size_t count) {
  size_t same = 0;
  if (!redrawPending && sent.size() == count)
    while (same < count) {
      const size_t chunk = std::min(COMPARE_CHUNK, count - same);
      if (memcmp(sent.data() + same, frame + same, chunk * sizeof *frame) != 0) break;
      same += chunk;
    }
  else
    sent.resize(count);
  redrawPending = false;
  if (same == count) return false;
  memcpy(sent.data() + same, frame + same, (count - same) * sizeof *frame);
  return true;
}

}  // namespace sdl
