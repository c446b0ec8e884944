// shots.cpp -- shots: straight flight, field bounds, turning pictures and shadows.
#include "shots.h"

#include <cmath>

#include "game/shell/game_state.h"
#include "objects.h"
#include "platform/platform.h"

namespace {

constexpr double SHOT_PI = 3.14159265;
constexpr int FIELD_WIDTH = 320;
constexpr int MAP_HEIGHT = 4800;  // shots below the view fly on until they leave the map's height
constexpr int SPIN_STEP = 5;
constexpr int FULL_TURN = 360;
constexpr int DEGREES_PER_COLUMN = 15;

constexpr int CELL = 16;
constexpr int SHADOW_OFFSET = 20;
constexpr int HALF_OPACITY = 128;

// Picture rows of the shot sheet: the shot itself and its shadow, per kind.
constexpr int PLAYER_ROW = 32;
constexpr int PLAYER_SHADOW_ROW = 80;
constexpr int SPINNING_ROW = 0;
constexpr int SPINNING_SHADOW_ROW = 48;
constexpr int PLAIN_ROW = 16;
constexpr int PLAIN_SHADOW_ROW = 64;

// Draws one shot's cell at an offset from its position; plain shots keep one fixed cell, the
// others pick their column by the sprite angle in work[0].
void DrawShotCell(const GameObject& shot, int offset, bool shadow) {
  int srcX = CELL * (shot.work[0] / DEGREES_PER_COLUMN);
  int srcY = 0;
  switch (shot.kind) {
    case SHOT_PLAYER: srcY = shadow ? PLAYER_SHADOW_ROW : PLAYER_ROW; break;
    case SHOT_SPINNING: srcY = shadow ? SPINNING_SHADOW_ROW : SPINNING_ROW; break;
    case SHOT_PLAIN:
      srcX = 0;
      srcY = shadow ? PLAIN_SHADOW_ROW : PLAIN_ROW;
      break;
    default: return;
  }
  BlitPictureRect(static_cast<int>(shot.x - scrollX + offset), static_cast<int>(shot.y + offset),
                  srcX, srcY, CELL, CELL, imgShot, 1, 0);
}

}  // namespace

void MoveShots() {
  for (GameObject& shot : shots) {
    if (shot.active != 1) continue;
    const double a = shot.angle * SHOT_PI / 180;
    shot.x = cos(a) * shot.speed + shot.x;
    shot.y = shot.y - sin(a) * shot.speed;
    if (shot.kind == SHOT_PLAYER) shot.work[0] = shot.angle;
    if (shot.kind == SHOT_SPINNING) shot.work[0] += SPIN_STEP;
    if (shot.work[0] > FULL_TURN) shot.work[0] = 0;
    if (shot.x > FIELD_WIDTH || shot.x < 0 || shot.y > MAP_HEIGHT || shot.y < 0) shot.active = 0;
  }
}

void DrawShotShadows() {
  SetBlend(1, HALF_OPACITY);
  for (const GameObject& shot : shots)
    if (shot.active == 1) DrawShotCell(shot, SHADOW_OFFSET, true);
  SetBlend(0, 255);
}

void DrawShots() {
  for (const GameObject& shot : shots)
    if (shot.active == 1) DrawShotCell(shot, 0, false);
}
