// hitbox.cpp -- the hit area's source and its outline.
#include "hitbox.h"

#include "platform/canvas.h"
#include "preferences.h"

namespace {

// Asks a registered source for the hit area and draws a one-pixel outline around it, when the
// preference is on and the area is not empty.
constexpr uint32_t OUTLINE_COLOUR = 0xff00ff40u;  // bright green: seen over sea, land and shots

bool (*hitAreaSource)(HitArea&) = nullptr;

// Pixels off the canvas are skipped, so an area may overlap its edge.
void Plot(uint32_t* frame, int x, int y) {
  if (x >= 0 && y >= 0 && x < CANVAS_WIDTH && y < CANVAS_HEIGHT)
    frame[y * CANVAS_WIDTH + x] = OUTLINE_COLOUR;
}

}  // namespace

void SetHitAreaSource(bool (*source)(HitArea& area)) { hitAreaSource = source; }

bool HitAreaToDraw(HitArea& area) {
  return GetWindowPreferences().hitbox && hitAreaSource != nullptr && hitAreaSource(area) &&
         area.right > area.left && area.bottom > area.top;
}

void DrawHitArea(uint32_t* frame, const HitArea& area) {
  // Right and bottom are exclusive: for left 10 and right 12 the outline's columns are 9 and 12.
  for (int x = area.left - 1; x <= area.right; ++x) {
    Plot(frame, x, area.top - 1);
    Plot(frame, x, area.bottom);
  }
  for (int y = area.top; y < area.bottom; ++y) {
    Plot(frame, area.left - 1, y);
    Plot(frame, area.right, y);
  }
}
