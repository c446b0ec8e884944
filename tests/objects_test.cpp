// objects_test.cpp -- the first-free spawn rule, full pools, the spawners' fields and the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "actor_test_support.h"
#include "game/actors/objects.h"
#include "game/shell/game_state.h"

using namespace actor_test;

namespace {

// One row per pool lets the same slot rules be checked on each. The spawners take different
// arguments, so each is wrapped in a function without any to fit one pointer type.
struct PoolCase {
  const char* name;
  GameObject* pool;
  int size;
  void (*spawn)();
};

void SpawnOneShot() { SpawnShot(1.0, 2.0, 5, 5, 2, 90, 1); }
void SpawnOneEnemy() { SpawnEnemy(1.0, 2.0, 32, 32, 1, 5, 0); }
void SpawnOneExplosion() { SpawnExplosion(1.0, 2.0, 5); }
void SpawnOneSpark() { SpawnSpark(1.0, 2.0); }

const PoolCase POOLS[] = {
    {"shots", shots, SHOT_POOL_SIZE, SpawnOneShot},
    {"enemies", enemies, ENEMY_POOL_SIZE, SpawnOneEnemy},
    {"explosions", explosions, EXPLOSION_POOL_SIZE, SpawnOneExplosion},
    {"sparks", sparks, SPARK_POOL_SIZE, SpawnOneSpark},
};

}  // namespace

// Ten spawns fill slots 0 to 9. With slot 3 freed, the next spawn must land there and leave slot
// 10 empty.
TEST(Pools, FreedSlotIsReusedBeforeAnyHigherOne) {
  for (const PoolCase& c : POOLS) {
    SCOPED_TRACE(c.name);
    StartActorTest();
    for (int i = 0; i < 10; ++i) c.spawn();
    c.pool[3].active = 0;
    c.spawn();
    EXPECT_EQ(c.pool[3].active, 1);
    EXPECT_EQ(c.pool[10].active, 0);
  }
}

TEST(Pools, SpawnIntoFullPoolChangesNothingAndDrawsNoRandomNumber) {
  for (const PoolCase& c : POOLS) {
    SCOPED_TRACE(c.name);
    StartActorTest();
    for (int i = 0; i < c.size; ++i) {
      // The slots are filled by hand with marker values that the spawners do not produce here, and
      // x differs per slot, so an overwritten object shows up.
      c.pool[i].active = 1;
      c.pool[i].x = 500.0 + i;
      c.pool[i].work[1] = -7;
    }
    // The first number after seeding is noted and the seed set again. If the spawn drew a number
    // before finding the pool full, the rand() after it would return the second one and shift
    // later random results.
    srand(42);
    const int expectedNext = rand();
    srand(42);
    c.spawn();
    EXPECT_EQ(rand(), expectedNext);
    for (int i = 0; i < c.size; ++i) {
      ASSERT_EQ(c.pool[i].x, 500.0 + i);
      ASSERT_EQ(c.pool[i].work[1], -7);
    }
  }
}

TEST(Spawners, SparkDrawsAngleSpeedLifeInThatOrder) {
  StartActorTest();
  srand(7);
  // Declarators in one declaration are evaluated left to right, so a, b and c are the first,
  // second and third numbers. The spawner must use them in that order: angle 0 to 359, speed 1 to
  // 10, life 0 to 29.
  const int a = rand(), b = rand(), c = rand();
  srand(7);
  SpawnSpark(3.5, 4.5);
  EXPECT_EQ(sparks[0].x, 3.5);
  EXPECT_EQ(sparks[0].y, 4.5);
  EXPECT_EQ(sparks[0].angle, a % 360);
  EXPECT_EQ(sparks[0].speed, b % 10 + 1);
  EXPECT_EQ(sparks[0].work[0], c % 30);
}

TEST(Spawners, LeaveTheFieldsTheyDoNotOwnAsThePreviousObjectLeftThem) {
  StartActorTest();
  // A marker planted in a free slot survives the spawn, so a reused slot carries over whatever its
  // last object left in the fields the spawner skips.
  shots[0].work[0] = 77;
  SpawnShot(1.0, 2.0, 5, 5, 2, 45, 1);
  EXPECT_EQ(shots[0].work[0], 77);
  EXPECT_EQ(shots[0].angle, 45);

  for (int slot : {0, 2, 5}) enemies[0].work[slot] = 10 + slot;
  enemies[0].drawAngle = 270;
  srand(3);
  const int first = rand();
  srand(3);
  SpawnEnemy(8.0, 9.0, 16, 16, 4, 30, 0);
  // The one work field written here is work[1], a random value from 0 to 239; the planted 10, 12
  // and 15 stay.
  EXPECT_EQ(enemies[0].work[1], first % 240);
  EXPECT_EQ(enemies[0].work[0], 10);
  EXPECT_EQ(enemies[0].work[2], 12);
  EXPECT_EQ(enemies[0].work[5], 15);
  EXPECT_EQ(enemies[0].drawAngle, 270);

  explosions[0].work[2] = 6;  // an explosion cut short by a reset
  explosions[0].work[0] = 3;
  SpawnExplosion(1.0, 1.0, 5);
  // work[0] restarts at 0 and work[1] takes the hold, but work[2] carries over, so code that
  // clears explosions early must not count on the spawn to reset it.
  EXPECT_EQ(explosions[0].work[2], 6);
  EXPECT_EQ(explosions[0].work[0], 0);
  EXPECT_EQ(explosions[0].work[1], 5);
}

TEST(Spawners, SecondBossSpawnLeavesTheLiveBossAlone) {
  StartActorTest();
  stageNo = 1;
  SpawnBoss(120.0, -120.0, 160, 120, 30000);
  // These values match neither spawn call, so they reveal a boss that was set up again as well as
  // one that was replaced.
  bosses[0].hp = 17;
  bosses[0].y = 1.0;
  SpawnBoss(0.0, 0.0, 1, 1, 5);
  EXPECT_EQ(bosses[0].x, 120.0);
  EXPECT_EQ(bosses[0].y, 1.0);
  EXPECT_EQ(bosses[0].w, 160);
  EXPECT_EQ(bosses[0].hp, 17);
  EXPECT_EQ(LiveSlots(bosses), std::vector<int>{0});
}

// The expected angles equal 180 plus or minus an arctangent scaled by 180 / 3.14, which makes a
// quarter turn about 90.0456. Straight up is therefore 180 - 90.0456 = 89.954, and using a more
// exact pi would change the truncated result from 89 to 90.
TEST(Geometry, AngleToUsesTheDivisor314) {
  struct Case {
    int x1, y1, x2, y2;
    double angle;
    int truncated;
  } const cases[] = {
      {0, 0, 0, 0, 180.0, 180},                  // same point
      {0, 0, -10, 0, 180.0, 180},                // straight left, exact
      {0, 0, 0, -10, 89.95435069328619, 89},     // straight up
      {0, 0, 10, 0, -0.09129861342762524, 0},    // straight right, just below 0
      {0, 0, 0, 10, 270.0456493067138, 270},     // straight down
      {100, 102, 200, 80, 12.32241313679404, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    const double angle = AngleTo(c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    // The conversion cuts toward zero, so -0.09 becomes 0 and not -1.
    EXPECT_EQ(int(angle), c.truncated);
  }
}

// Rectangles are left, top, right, bottom. Touching edges do not count: a right edge of 10 against
// a left edge of 10 gives 0, while a left edge of 9 gives 1. Each side is tried separately, so
// loosening one comparison fails its own case.
TEST(Geometry, RectsOverlapIsStrictOnEverySide) {
  struct Case {
    int a[4], b[4];
    int overlap;
  } const cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 0},   // shared right edge
      {{10, 0, 20, 10}, {0, 0, 10, 10}, 0},   // shared left edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, 0},   // shared bottom edge
      {{0, 10, 10, 20}, {0, 0, 10, 10}, 0},   // shared top edge
      {{0, 0, 10, 10}, {9, 9, 20, 20}, 1},    // one pixel
      {{0, 0, 10, 10}, {3, 3, 4, 4}, 1},      // contained
      {{0, 0, 10, 10}, {20, 20, 30, 30}, 0},  // apart
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsOverlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]),
              c.overlap)
        << c.a[0] << "," << c.a[1] << "," << c.a[2] << "," << c.a[3] << " vs " << c.b[0] << ","
        << c.b[1] << "," << c.b[2] << "," << c.b[3];
  }
}
