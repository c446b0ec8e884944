// boss_arrival.cpp -- moving a game just begun to the top of the map.
#include "boss_arrival.h"

#include "game/actors/objects.h"
#include "game/shell/game_state.h"
#include "game/stage/map.h"

namespace {
constexpr int VIEW_AT_TOP = 0;  // the next update climbs past it: the top is reached
}

bool MoveToBossArrival() {
  if (scene != SCENE_PLAY) return false;
  for (auto& column : stageMap)
    for (MapCell& cell : column) cell.spawn = 0;  // as released
  for (GameObject& enemy : enemies) enemy.active = 0;
  for (GameObject& shot : shots) shot.active = 0;
  scrollY = VIEW_AT_TOP;
  return true;
}
