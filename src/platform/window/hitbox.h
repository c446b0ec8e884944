// hitbox.h -- the ship's hit area drawn as a thin outline at presentation, for a player who wants
// to see what the enemies' shots must touch.
//
// The platform knows nothing of ships: the program hands it a source that reads the area from the
// game's state when a frame is shown. The outline is drawn on the overlay's copy of the frame,
// never into the game's canvas.
#pragma once

#include <cstdint>

// Canvas pixels, right and bottom exclusive: the pixels a shot must overlap.
struct HitArea {
  int left, top, right, bottom;
};

// source fills the area and returns true while there is one to show (a ship in play).
void SetHitAreaSource(bool (*source)(HitArea& area));

// The area to draw now: the preference is on and the source gives one.
bool HitAreaToDraw(HitArea& area);

// Frames the area with a one-pixel line just outside it, so every pixel inside still shows the
// ship; frame is CANVAS_WIDTH x CANVAS_HEIGHT.
void DrawHitArea(uint32_t* frame, const HitArea& area);
