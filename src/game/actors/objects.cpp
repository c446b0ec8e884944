// objects.cpp -- the actor pools, the first-free spawn rule and the shared geometry.
#include "objects.h"

#include <cmath>
#include <cstdlib>

#include "game/shell/game_state.h"

GameObject shots[SHOT_POOL_SIZE];
GameObject enemies[ENEMY_POOL_SIZE];
GameObject bosses[BOSS_POOL_SIZE];
GameObject explosions[EXPLOSION_POOL_SIZE];
GameObject sparks[SPARK_POOL_SIZE];

namespace {

constexpr int ENEMY_WORK_SEED_RANGE = 240;  // a new enemy's work[1]: 0 to 239
constexpr int FULL_TURN = 360;
constexpr double HALF_TURN = 180.0;
constexpr double AIM_PI = 3.14;  // AngleTo's stand-in for pi: aims come out slightly stretched
constexpr int SPARK_TOP_SPEED = 10;
constexpr int SPARK_LIFE_RANGE = 30;  // frames of life: 0 to 29

// The first free slot, now marked live; null when the pool is full.
template <int N>
GameObject* ClaimSlot(GameObject (&pool)[N]) {
  for (GameObject& object : pool) {
    if (object.active == 0) {
      object.active = 1;
      return &object;
    }
  }
  return nullptr;
}

}  // namespace

void SpawnShot(double x, double y, int w, int h, int speed, int angle, int kind) {
  GameObject* shot = ClaimSlot(shots);
  if (!shot) return;
  shot->x = x;
  shot->y = y;
  shot->w = w;
  shot->h = h;
  shot->speed = speed;
  shot->angle = angle;
  shot->kind = kind;
}

void SpawnEnemy(double x, double y, int w, int h, int pattern, int hp, int kind) {
  GameObject* enemy = ClaimSlot(enemies);
  if (!enemy) return;
  enemy->x = x;
  enemy->y = y;
  enemy->w = w;
  enemy->h = h;
  enemy->pattern = pattern;
  enemy->hp = hp;
  enemy->kind = kind;
  enemy->work[1] = rand() % ENEMY_WORK_SEED_RANGE;
}

void SpawnBoss(double x, double y, int w, int h, int hp) {
  const int slot = stageNo - 1;
  if (slot < 0 || slot >= BOSS_POOL_SIZE) return;
  GameObject& boss = bosses[slot];
  if (boss.active == 1) return;
  boss.x = x;
  boss.y = y;
  boss.active = 1;
  boss.w = w;
  boss.h = h;
  boss.hp = hp;
}

void SpawnExplosion(double x, double y, int hold) {
  GameObject* explosion = ClaimSlot(explosions);
  if (!explosion) return;
  explosion->x = x;
  explosion->y = y;
  explosion->work[0] = 0;
  explosion->work[1] = hold;
}

void SpawnSpark(double x, double y) {
  GameObject* spark = ClaimSlot(sparks);
  if (!spark) return;
  spark->x = x;
  spark->y = y;
  spark->angle = rand() % FULL_TURN;
  spark->speed = rand() % SPARK_TOP_SPEED + 1;
  spark->work[0] = rand() % SPARK_LIFE_RANGE;
}

double AngleTo(int x1, int y1, int x2, int y2) {
  // Subtracted as doubles: the same value for every difference an int holds, and no overflow.
  const double dx = double(x1) - double(x2);
  const double dy = double(y1) - double(y2);
  const double r = atan2(dy, dx);
  return -r / AIM_PI * HALF_TURN + HALF_TURN;
}

int RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2,
                 int bottom2) {
  return (left1 < right2 && left2 < right1 && top1 < bottom2 && top2 < bottom1) ? 1 : 0;
}
