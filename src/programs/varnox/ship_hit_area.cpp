// ship_hit_area.cpp -- the ship's hit box: its picture's rectangle inset as the collision code
// insets it, each edge cut to a whole pixel the same way, then moved onto the screen as the ship's
// picture is (the stage scrolls sideways under the view by scrollX).
#include "ship_hit_area.h"

#include "game/shell/game_state.h"

namespace {

constexpr double BOX_LEFT = 14.0;
constexpr double BOX_TOP = 15.0;
constexpr double BOX_RIGHT_INSET = 15.0;
constexpr double BOX_BOTTOM_INSET = 13.0;

}  // namespace

bool ShipHitArea(HitArea& area) {
  if (scene != SCENE_PLAY || playerDown != 0) return false;
  area = {int(playerX + BOX_LEFT) - scrollX, int(playerY + BOX_TOP),
          int(playerX + playerW - BOX_RIGHT_INSET) - scrollX,
          int(playerY + playerH - BOX_BOTTOM_INSET)};
  return true;
}

void ShowShipHitArea() { SetHitAreaSource(ShipHitArea); }
