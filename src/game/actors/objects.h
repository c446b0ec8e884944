// objects.h -- the one record of every actor, the five fixed pools, the spawners and the geometry.
#pragma once

constexpr int WORK_SLOTS = 100;
constexpr int SHOT_POOL_SIZE = 2048;
constexpr int ENEMY_POOL_SIZE = 100;
constexpr int BOSS_POOL_SIZE = 10;
constexpr int EXPLOSION_POOL_SIZE = 50;
constexpr int SPARK_POOL_SIZE = 50;

// x, y are the top-left corner: x in field coordinates, y in view coordinates.
struct GameObject {
  double x;
  double y;
  int w;
  int h;
  int hp;
  int speed;
  int angle;  // degrees: 0 right, 90 up, 180 left, 270 down
  int active;
  int kind;
  int pattern;
  int work[WORK_SLOTS];
  int drawAngle;
};

extern GameObject shots[SHOT_POOL_SIZE];
extern GameObject enemies[ENEMY_POOL_SIZE];
extern GameObject bosses[BOSS_POOL_SIZE];
extern GameObject explosions[EXPLOSION_POOL_SIZE];
extern GameObject sparks[SPARK_POOL_SIZE];

// Spawners take the first free slot (the boss: the slot of the current stage); a full pool drops
// the new object silently and draws no random number.
void SpawnShot(double x, double y, int w, int h, int speed, int angle, int kind);
void SpawnEnemy(double x, double y, int w, int h, int pattern, int hp, int kind);
void SpawnBoss(double x, double y, int w, int h, int hp);
void SpawnExplosion(double x, double y, int hold);
void SpawnSpark(double x, double y);

// Direction in degrees from (x1, y1) to (x2, y2), computed with the divisor 3.14.
double AngleTo(int x1, int y1, int x2, int y2);

// 1 when the two boxes, given by their edges, overlap strictly; else 0.
int RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2,
                 int bottom2);
