// collisions.cpp -- the three hit tests of a play frame, scoring, and the craters of ground bases.
#include "collisions.h"

#include "enemies.h"
#include "game/shell/game_state.h"
#include "game/shell/outside.h"
#include "game/stage/map.h"
#include "objects.h"
#include "platform/platform.h"
#include "shots.h"

namespace {

constexpr int ENEMY_POINTS = 100;
constexpr int EXPLOSION_HOLD = 5;

// A crater is a 2 x 2 block of chips starting two rows below the base's top edge.
constexpr double CRATER_TOP_DROP = 2.0;
constexpr double CRATER_BOTTOM_DROP = 3.0;
constexpr int CRATER_TOP_LEFT = 8;
constexpr int CRATER_TOP_RIGHT = 9;
constexpr int CRATER_BOTTOM_LEFT = 30;
constexpr int CRATER_BOTTOM_RIGHT = 31;

struct Box {
  int left, top, right, bottom;
};

Box BoxOf(const GameObject& object) {
  return {int(object.x), int(object.y), int(object.x + object.w), int(object.y + object.h)};
}

bool Overlap(const Box& a, const Box& b) {
  return RectsOverlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom) == 1;
}

bool LivePlayerShot(const GameObject& shot) {
  return shot.active == 1 && shot.kind == SHOT_PLAYER;
}

// Cells outside the map do not exist: those of a crater are skipped, the rest still written.
void SetChip(int col, int row, int chip) {
  if (col < 0 || col >= MAP_COLS || row < 0 || row >= MAP_ROWS) return;
  stageMap[col][row].chip = chip;
}

void WriteCrater(double x, double y) {
  const int col1 = int(x / CHIP_SIZE);
  const int col2 = int(x / CHIP_SIZE + 1);
  const int row1 = int((y + scrollY) / CHIP_SIZE + CRATER_TOP_DROP);
  const int row2 = int((y + scrollY) / CHIP_SIZE + CRATER_BOTTOM_DROP);
  SetChip(col1, row1, CRATER_TOP_LEFT);
  SetChip(col2, row1, CRATER_TOP_RIGHT);
  SetChip(col1, row2, CRATER_BOTTOM_LEFT);
  SetChip(col2, row2, CRATER_BOTTOM_RIGHT);
}

void DestroyEnemy(GameObject& enemy) {
  if (enemy.pattern == PATTERN_GROUND && enemy.kind == KIND_BASE) WriteCrater(enemy.x, enemy.y);
  enemy.active = 0;
  SpawnExplosion(enemy.x, enemy.y, EXPLOSION_HOLD);
  PlayClip(seHandles[SE_EXPLODE], PLAY_BACK, 1);
  score += ENEMY_POINTS;
}

}  // namespace

// The player's live shots are listed once, in slot order, and only they are tried against each
// enemy: most frames have few or none. Nothing here spawns a shot, so the list stays complete;
// a shot spent on one enemy is skipped for the next by the same test as before.
void HitEnemies() {
  static int liveShots[SHOT_POOL_SIZE];
  int liveCount = 0;
  for (int i = 0; i < SHOT_POOL_SIZE; ++i)
    if (LivePlayerShot(shots[i])) liveShots[liveCount++] = i;
  if (liveCount == 0) return;
  for (GameObject& enemy : enemies) {
    if (enemy.active != 1) continue;
    const Box enemyBox = BoxOf(enemy);
    for (int n = 0; n < liveCount; ++n) {
      GameObject& shot = shots[liveShots[n]];
      if (!LivePlayerShot(shot) || !Overlap(BoxOf(shot), enemyBox)) continue;
      shot.active = 0;
      enemy.hp -= 1;
      PlayClip(seHandles[SE_HIT], PLAY_BACK, 1);
      SpawnSpark(shot.x, shot.y);
      if (enemy.hp < 0) {
        DestroyEnemy(enemy);
        break;
      }
    }
  }
}

void HitPlayer() {
  if (invincible != 0) return;
  const ShipBox box = ShipHitBox();
  const Box ship{box.left, box.top, box.right, box.bottom};
  for (const GameObject& shot : shots) {
    if (shot.active == 1 && shot.kind != SHOT_PLAYER && Overlap(BoxOf(shot), ship))
      playerDown = 1;
  }
}

void HitBoss() {
  const int slot = stageNo - 1;
  if (slot < 0 || slot >= BOSS_POOL_SIZE) return;
  GameObject& boss = bosses[slot];
  if (boss.active != 1) return;
  const Box bossBox = BoxOf(boss);
  for (const GameObject& shot : shots) {
    if (!LivePlayerShot(shot) || !Overlap(BoxOf(shot), bossBox)) continue;
    boss.hp -= 1;
    SpawnSpark(shot.x, shot.y);
    PlayClip(seHandles[SE_HIT], PLAY_BACK, 1);
    if (boss.hp < 0) {
      SpawnExplosion(shot.x, shot.y, EXPLOSION_HOLD);
      bossDown = 1;
    }
  }
}
