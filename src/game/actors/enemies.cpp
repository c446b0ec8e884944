// enemies.cpp -- the enemies' patterns, volleys, turret bursts, bodies and shadows.
//
// Fliers (patterns 1-3) fall two pixels a frame and fire an aimed three-way volley whenever their
// timer passes VOLLEY_WAIT. Emplacements (pattern 4) fall one pixel a frame to stay on the scrolling
// ground; their turret waits, then fires single aimed shots, and the turret that fires the shot
// taking the shared turretBurstCount past TURRET_BURST_LAST goes back to waiting.
#include "enemies.h"

#include <cmath>

#include "game/shell/game_state.h"
#include "objects.h"
#include "platform/platform.h"
#include "shots.h"

int turretBurstCount = 0;

namespace {

constexpr double FLIER_FALL = 2.0;
constexpr double GROUND_FALL = 1.0;
constexpr int FLIER_FACING = 270;  // fliers always face down
constexpr int VOLLEY_WAIT = 120;   // a volley leaves when the timer passes this
constexpr int VOLLEY_SPREAD = 30;  // degrees between the three shots of a volley

constexpr int SWAY_STEP = 5;  // degrees of sway phase per frame
constexpr int SWAY_WRAP = 360;
constexpr double SWAY_RADIUS = 30.0;
constexpr double SWAY_RADIANS_PER_DEGREE = 0.0174532925;

constexpr double DRIFT_BELOW_Y = 160.0;
constexpr int DRIFT_TARGET_RIGHT = 120;  // fliers drift until their right edge is here
constexpr double DRIFT_STEP = 1.0;

constexpr int TURRET_WAIT = 120;       // frames of rest before a burst
constexpr int TURRET_INTERVAL = 15;    // a shot leaves when the interval counter passes this
constexpr int TURRET_BURST_LAST = 3;   // the shared count wraps when it passes this

constexpr double GUN_OFFSET = 16.0;  // enemy shots leave from here, right and down of the corner
constexpr int ENEMY_SHOT_SIZE = 5;
constexpr int ENEMY_SHOT_SPEED = 2;

// Leaving the field frees an enemy: beyond these edges.
constexpr double FIELD_LEFT = 0.0;
constexpr double FIELD_RIGHT = 320.0;
constexpr double FIELD_TOP = -32.0;
constexpr double FIELD_BOTTOM = 320.0;

// The enemy sheet: 32-pixel cells, one column per 15 degrees of facing.
constexpr int CELL = 32;
constexpr int DEGREES_PER_COLUMN = 15;
constexpr int ROW_FLIER_BODY = 0;
constexpr int ROW_FLIER_SPIN = 32;
constexpr int ROW_TURRET = 64;
constexpr int ROW_BASE = 96;
constexpr int ROW_FLIER_SHADOW = 160;
constexpr int ROW_BASE_SHADOW = 256;
constexpr int BASE_WIDTH = 32;
constexpr int BASE_HEIGHT = 64;
constexpr int BASE_SHADOW_WIDTH = 64;
constexpr int BASE_SHADOW_HEIGHT = 32;

constexpr int SPIN_STEP = 30;  // degrees the spinning layer turns per drawn frame
constexpr int SPIN_WRAP = 360;

constexpr double FLIER_SHADOW_OFFSET = 20.0;
constexpr double BASE_SHADOW_DROP = 32.0;
constexpr int SHADOW_ALPHA = 128;
constexpr int OPAQUE = 255;

bool IsFlier(const GameObject& enemy) {
  return enemy.pattern >= PATTERN_STRAIGHT && enemy.pattern <= PATTERN_DRIFT;
}

// The direction from the enemy's top-left corner to the player's centre.
double AimAtPlayer(const GameObject& enemy) {
  return AngleTo(int(enemy.x), int(enemy.y), int(playerX + playerW / 2),
                 int(playerY + playerH / 2));
}

void FireFrom(const GameObject& enemy, int angle, int kind) {
  SpawnShot(enemy.x + GUN_OFFSET, enemy.y + GUN_OFFSET, ENEMY_SHOT_SIZE, ENEMY_SHOT_SIZE,
            ENEMY_SHOT_SPEED, angle, kind);
}

// Three spinning shots: straight at the player, then turned by secondTurn, then the other way.
void FireVolley(const GameObject& enemy, int secondTurn) {
  const double aim = AimAtPlayer(enemy);
  FireFrom(enemy, int(aim), SHOT_SPINNING);
  FireFrom(enemy, int(aim + secondTurn), SHOT_SPINNING);
  FireFrom(enemy, int(aim - secondTurn), SHOT_SPINNING);
}

// Counts the volley timer in timer and fires when it passes the wait.
void TickVolley(GameObject& enemy, int& timer, int secondTurn) {
  timer += 1;
  if (timer > VOLLEY_WAIT) {
    FireVolley(enemy, secondTurn);
    timer = 0;
  }
}

void UpdateTurret(GameObject& turret) {
  turret.work[0] += 1;
  turret.work[2] = int(AimAtPlayer(turret));
  if (turret.work[0] > TURRET_WAIT) {
    turret.work[1] += 1;
    if (turret.work[1] > TURRET_INTERVAL) {
      const int angle = int(AimAtPlayer(turret));
      FireFrom(turret, angle, SHOT_PLAIN);
      turret.work[1] = 0;
      turret.work[2] = angle;
      turretBurstCount += 1;
      if (turretBurstCount > TURRET_BURST_LAST) {
        turretBurstCount = 0;
        turret.work[0] = 0;
      }
    }
  }
  turret.y += GROUND_FALL;
}

void MoveEnemy(GameObject& enemy) {
  switch (enemy.pattern) {
    case PATTERN_STRAIGHT:
      enemy.y += FLIER_FALL;
      enemy.drawAngle = FLIER_FACING;
      TickVolley(enemy, enemy.work[0], -VOLLEY_SPREAD);
      break;
    case PATTERN_SWAY:
      enemy.y += FLIER_FALL;
      enemy.drawAngle = FLIER_FACING;
      enemy.work[0] += SWAY_STEP;
      TickVolley(enemy, enemy.work[2], -VOLLEY_SPREAD);
      if (enemy.work[0] > SWAY_WRAP) enemy.work[0] = 0;
      enemy.x = enemy.work[1] + SWAY_RADIUS * cos(enemy.work[0] * SWAY_RADIANS_PER_DEGREE);
      break;
    case PATTERN_DRIFT:
      enemy.y += FLIER_FALL;
      enemy.drawAngle = FLIER_FACING;
      TickVolley(enemy, enemy.work[0], VOLLEY_SPREAD);
      if (enemy.y > DRIFT_BELOW_Y) {
        if (enemy.x > DRIFT_TARGET_RIGHT - enemy.w)
          enemy.x -= DRIFT_STEP;
        else
          enemy.x += DRIFT_STEP;
      }
      break;
    case PATTERN_GROUND:
      if (enemy.kind == KIND_BASE)
        enemy.y += GROUND_FALL;
      else if (enemy.kind == KIND_TURRET)
        UpdateTurret(enemy);
      break;
    default:
      break;  // no such pattern: it neither moves nor fires
  }
}

bool OutsideField(const GameObject& enemy) {
  return enemy.x > FIELD_RIGHT || enemy.x < FIELD_LEFT || enemy.y > FIELD_BOTTOM ||
         enemy.y < FIELD_TOP;
}

int Column(int degrees) { return CELL * (degrees / DEGREES_PER_COLUMN); }

void DrawCell(double x, double y, int srcX, int srcY, int width, int height) {
  BlitPictureRect(int(x - scrollX), int(y), srcX, srcY, width, height, imgEnemy, 1, 0);
}

}  // namespace

void UpdateEnemies() {
  for (GameObject& enemy : enemies) {
    if (enemy.active != 1) continue;
    MoveEnemy(enemy);
    if (OutsideField(enemy)) enemy.active = 0;
  }
}

void DrawEnemyShadows() {
  SetBlend(1, SHADOW_ALPHA);
  for (const GameObject& enemy : enemies) {
    if (enemy.active != 1) continue;
    if (IsFlier(enemy)) {
      BlitPictureRect(int(enemy.x - scrollX + FLIER_SHADOW_OFFSET),
                      int(enemy.y + FLIER_SHADOW_OFFSET), Column(enemy.drawAngle),
                      ROW_FLIER_SHADOW, CELL, CELL, imgEnemy, 1, 0);
    } else if (enemy.pattern == PATTERN_GROUND && enemy.kind == KIND_BASE) {
      DrawCell(enemy.x, enemy.y + BASE_SHADOW_DROP, 0, ROW_BASE_SHADOW, BASE_SHADOW_WIDTH,
               BASE_SHADOW_HEIGHT);
    }
  }
  SetBlend(0, OPAQUE);
}

void DrawEnemies() {
  for (GameObject& enemy : enemies) {
    if (enemy.active != 1) continue;
    if (IsFlier(enemy)) {
      DrawCell(enemy.x, enemy.y, Column(enemy.drawAngle), ROW_FLIER_BODY, CELL, CELL);
      enemy.work[5] += SPIN_STEP;
      if (enemy.work[5] > SPIN_WRAP) enemy.work[5] = 0;
      DrawCell(enemy.x, enemy.y, Column(enemy.work[5]), ROW_FLIER_SPIN, CELL, CELL);
    } else if (enemy.pattern == PATTERN_GROUND && enemy.kind == KIND_BASE) {
      DrawCell(enemy.x, enemy.y, 0, ROW_BASE, BASE_WIDTH, BASE_HEIGHT);
    } else if (enemy.pattern == PATTERN_GROUND && enemy.kind == KIND_TURRET) {
      DrawCell(enemy.x, enemy.y, Column(enemy.work[2]), ROW_TURRET, CELL, CELL);
    }
  }
}
