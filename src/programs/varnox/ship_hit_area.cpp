// ship_hit_area.cpp -- the ship's hit box (game/shell/outside.h) moved onto the screen as the
// ship's picture is: the stage scrolls sideways under the view by scrollX.
#include "ship_hit_area.h"

#include "game/shell/outside.h"

bool ShipHitArea(HitArea& area) {
  if (!ShipInPlay()) return false;
  const ShipBox box = ShipHitBox();
  area = {box.left - scrollX, box.top, box.right - scrollX, box.bottom};
  return true;
}

void ShowShipHitArea() { SetHitAreaSource(ShipHitArea); }
