// busy_frame.h -- a play frame about to run with every pool filled across the screen: the
// benchmarks time it, and the blitter's tests check every one of its blits.
#pragma once

#include <cstdlib>

#include "game/actors/objects.h"
#include "game/actors/player.h"
#include "game/actors/shots.h"
#include "game/shell/game_state.h"
#include "game/stage/map.h"
#include "game/stage/view.h"

namespace busy_frame {

constexpr int FIELD_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 320;
constexpr int ENEMY_PATTERNS = 4;
constexpr int ENEMY_SIZE = 32;
constexpr int ENEMY_HP = 1000000;  // enough that nothing dies while the frame is timed
constexpr int LONG_INVINCIBILITY = 1000000;

// A play frame about to run; busy: every pool filled across the screen, half the shots the
// player's and half the enemies'.
inline void PrepareFrame(bool busy) {
  srand(1);
  scene = SCENE_PLAY;
  playerDown = 0;
  lives = 5;
  invincible = 1;
  invincibleTimer = LONG_INVINCIBILITY;
  scrollY = SCROLL_Y_START / 2;
  for (GameObject& shot : shots) shot.active = 0;
  for (GameObject& enemy : enemies) enemy.active = 0;
  for (GameObject& explosion : explosions) explosion.active = 0;
  for (GameObject& spark : sparks) spark.active = 0;
  if (!busy) return;
  for (int i = 0; i < SHOT_POOL_SIZE; ++i) {
    const bool mine = i % 2 == 0;
    SpawnShot(i * 7 % FIELD_WIDTH, 20 + i * 13 % (SCREEN_HEIGHT - 40), mine ? 10 : 5, mine ? 10 : 5,
              mine ? 10 : 2, mine ? 90 : 270 - i % 60, mine ? SHOT_PLAYER : SHOT_SPINNING);
  }
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i)
    SpawnEnemy(i * 29 % (FIELD_WIDTH - ENEMY_SIZE), i * 37 % (SCREEN_HEIGHT - ENEMY_SIZE),
               ENEMY_SIZE, ENEMY_SIZE, 1 + i % ENEMY_PATTERNS, ENEMY_HP, 0);
  for (int i = 0; i < EXPLOSION_POOL_SIZE; ++i) SpawnExplosion(i * 6, i * 6, 0);
  for (int i = 0; i < SPARK_POOL_SIZE; ++i) SpawnSpark(i * 6, SCREEN_HEIGHT - i * 6);
}

}  // namespace busy_frame
