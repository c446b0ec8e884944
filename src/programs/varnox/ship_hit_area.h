// ship_hit_area.h -- where the ship can be hit, read from the game's state for the hit area's
// outline (platform/window/hitbox.h).
#pragma once

#include "platform/window/hitbox.h"

// The ship's hit area now, as the collision code tests it, in screen pixels: false when no ship
// is in play.
bool ShipHitArea(HitArea& area);

// Hands ShipHitArea to the platform.
void ShowShipHitArea();
