// enemies_test.cpp -- flier paths and volleys, turret bursts, leaving the field, drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor_test_support.h"
#include "game/actors/enemies.h"
#include "game/actors/objects.h"
#include "game/actors/shots.h"
#include "game/shell/game_state.h"

using namespace actor_test;

namespace {

class Enemies : public testing::Test {
 protected:
  void SetUp() override {
    StartActorTest();
    playerX = 184.0;  // centre (200, 80)
    playerY = 64.0;
    playerW = 32;
    playerH = 32;
    scrollX = 0;
    turretBurstCount = 0;
  }

  static GameObject& Place(int slot, double x, double y, int pattern, int kind = 0) {
    GameObject& e = enemies[slot];
    e.active = 1;
    e.x = x;
    e.y = y;
    e.w = 32;
    e.h = 32;
    e.hp = 5;
    e.pattern = pattern;
    e.kind = kind;
    return e;
  }

  // The updates (1 for the first) on which the pool gained shots, over the given number of updates.
  // With a held enemy, that enemy is put back to y 0 before each update so it never leaves.
  static std::vector<int> FiringUpdates(int updates, GameObject* held = nullptr) {
    std::vector<int> fired;
    for (int u = 1; u <= updates; ++u) {
      if (held) held->y = 0.0;
      const size_t before = LiveSlots(shots).size();
      UpdateEnemies();
      if (LiveSlots(shots).size() > before) fired.push_back(u);
    }
    return fired;
  }
};

}  // namespace

TEST_F(Enemies, FlierPathsFollowTheirPattern) {
  struct Step {
    int update;
    double x, y;
  };
  struct Case {
    int pattern;
    double x, y;
    int swayCentre;
    std::vector<Step> steps;
  } const cases[] = {
      {PATTERN_STRAIGHT, 50.0, 0.0, 0, {{1, 50.0, 2.0}, {10, 50.0, 20.0}}},
      // sway phase 5 per update: 18 updates give 90 degrees; 72 give 360, 73 wrap to 0, 74 give 5
      {PATTERN_SWAY, 7.0, 0.0, 100,
       {{1, 100 + 30 * cos(5 * 0.0174532925), 2.0},
        {18, 100 + 30 * cos(90 * 0.0174532925), 36.0},
        {36, 70.0, 72.0},
        {72, 130.0, 144.0},
        {73, 130.0, 146.0},
        {74, 100 + 30 * cos(5 * 0.0174532925), 148.0}}},
      // no drift until below y 160, then one pixel a frame toward 120 - w = 88 from the right
      {PATTERN_DRIFT, 100.0, 150.0, 0, {{5, 100.0, 160.0}, {6, 99.0, 162.0}, {17, 88.0, 184.0},
                                        {18, 89.0, 186.0}, {19, 88.0, 188.0}}},
      // from the left it moves right, also when exactly at 88
      {PATTERN_DRIFT, 80.0, 200.0, 0, {{8, 88.0, 216.0}, {9, 89.0, 218.0}, {10, 88.0, 220.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " from " << c.x);
    StartActorTest();
    GameObject& e = Place(0, c.x, c.y, c.pattern);
    e.work[1] = c.swayCentre;
    int done = 0;
    for (const Step& step : c.steps) {
      for (; done < step.update; ++done) UpdateEnemies();
      SCOPED_TRACE(testing::Message() << "after update " << step.update);
      EXPECT_NEAR(e.x, step.x, 1e-9);
      EXPECT_EQ(e.y, step.y);
      EXPECT_EQ(e.drawAngle, 270);
    }
  }
}

TEST_F(Enemies, FliersFireAVolleyEvery121Updates) {
  for (int pattern : {PATTERN_STRAIGHT, PATTERN_SWAY, PATTERN_DRIFT}) {
    SCOPED_TRACE(pattern);
    StartActorTest();
    GameObject& e = Place(0, 100.0, 0.0, pattern);
    e.work[1] = 100;
    EXPECT_EQ(FiringUpdates(250, &e), (std::vector<int>{121, 242}));
    EXPECT_EQ(LiveSlots(shots).size(), 6u);
  }
}

TEST_F(Enemies, VolleyAnglesTruncateTowardZeroInEachPatternsOrder) {
  // From (100, 102) after the move, the player's centre (200, 80) lies at about 12.32 degrees.
  struct Case {
    int pattern;
    int angles[3];
  } const cases[] = {
      {PATTERN_STRAIGHT, {12, -17, 42}},
      {PATTERN_DRIFT, {12, 42, -17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    StartActorTest();
    Place(0, 100.0, 100.0, c.pattern).work[0] = 120;
    UpdateEnemies();
    ASSERT_EQ(LiveSlots(shots), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(shots[i].angle, c.angles[i]);
      EXPECT_EQ(shots[i].x, 116.0);
      EXPECT_EQ(shots[i].y, 118.0);
      EXPECT_EQ(shots[i].w, 5);
      EXPECT_EQ(shots[i].h, 5);
      EXPECT_EQ(shots[i].speed, 2);
      EXPECT_EQ(shots[i].kind, SHOT_SPINNING);
    }
  }
}

TEST_F(Enemies, SwayingFlierFiresFromWhereItWasBeforeSwaying) {
  GameObject& e = Place(0, 100.0, 100.0, PATTERN_SWAY);
  e.work[1] = 10;  // the sway will put it at 40
  e.work[2] = 120;
  UpdateEnemies();
  EXPECT_EQ(shots[0].x, 116.0);
  EXPECT_EQ(e.x, 10 + 30 * cos(5 * 0.0174532925));
}

TEST_F(Enemies, TurretBurstsShareOneCounter) {
  struct Case {
    const char* name;
    int startCount;  // turretBurstCount left by earlier turrets
    int interval;    // work[1] as the spawn left it
    std::vector<int> shots;
  } const cases[] = {
      // four shots 16 apart, then 136 frames to the next burst
      {"fresh", 0, 200, {121, 137, 153, 169, 305, 321}},
      {"count left at 2", 2, 200, {121, 137, 273, 289, 305, 321}},
      {"low spawn interval", 0, 5, {131, 147, 163, 179, 315}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartActorTest();
    turretBurstCount = c.startCount;
    GameObject& turret = Place(0, 100.0, -30.0, PATTERN_GROUND, KIND_TURRET);
    turret.work[1] = c.interval;
    EXPECT_EQ(FiringUpdates(330), c.shots);
    EXPECT_EQ(turret.y, 300.0);
  }
}

TEST_F(Enemies, OnlyTheTurretThatFiresTheFourthShotPauses) {
  turretBurstCount = 2;
  GameObject& a = Place(0, 50.0, 0.0, PATTERN_GROUND, KIND_TURRET);
  GameObject& b = Place(1, 150.0, 0.0, PATTERN_GROUND, KIND_TURRET);
  a.work[0] = b.work[0] = 200;
  a.work[1] = b.work[1] = 15;
  UpdateEnemies();  // a fires the third counted shot, b the fourth
  EXPECT_EQ(turretBurstCount, 0);
  EXPECT_EQ(a.work[0], 201);
  EXPECT_EQ(b.work[0], 0);
  ASSERT_EQ(LiveSlots(shots).size(), 2u);
  EXPECT_EQ(shots[0].kind, SHOT_PLAIN);
  EXPECT_EQ(shots[0].x, 66.0);
  EXPECT_EQ(shots[0].y, 16.0);
}

TEST_F(Enemies, TurretFacesThePlayerEveryUpdate) {
  playerX = 84.0;
  playerY = 284.0;  // centre (100, 300): straight down from the turret's corner
  GameObject& turret = Place(0, 100.0, 0.0, PATTERN_GROUND, KIND_TURRET);
  UpdateEnemies();
  EXPECT_EQ(turret.work[2], 270);
  playerX = 184.0;
  playerY = -16.0;  // centre (200, 0): straight right, just below 0 degrees
  UpdateEnemies();
  EXPECT_EQ(turret.work[2], 0);
}

TEST_F(Enemies, FullShotPoolDoesNotChangeTheRhythm) {
  for (GameObject& shot : shots) shot.active = 1;
  GameObject& turret = Place(0, 100.0, 0.0, PATTERN_GROUND, KIND_TURRET);
  turret.work[0] = 200;
  turret.work[1] = 15;
  turretBurstCount = 3;
  GameObject& flier = Place(1, 10.0, 0.0, PATTERN_STRAIGHT);
  flier.work[0] = 120;
  UpdateEnemies();
  EXPECT_EQ(turretBurstCount, 0);
  EXPECT_EQ(turret.work[0], 0);
  EXPECT_EQ(turret.work[1], 0);
  EXPECT_EQ(flier.work[0], 0);
}

TEST_F(Enemies, LeavingTheFieldFreesTheSlotOnTheEdgesItStays) {
  struct Case {
    double x, y;
    int stays;
  } const cases[] = {
      {0.0, 100.0, 1},    {320.0, 100.0, 1}, {100.0, -32.0, 1}, {100.0, 320.0, 1},
      {-0.5, 100.0, 0},   {320.5, 100.0, 0}, {100.0, -32.5, 0}, {100.0, 320.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    StartActorTest();
    Place(0, c.x, c.y, 9);  // a pattern that does not move
    UpdateEnemies();
    EXPECT_EQ(enemies[0].active, c.stays);
  }
}

TEST_F(Enemies, SwayAroundACentreBelow30LeavesOverTheLeftEdge) {
  GameObject& e = Place(0, 20.0, 0.0, PATTERN_SWAY);
  e.work[1] = 20;  // x = 20 + 30 cos(phase) goes below 0 once the phase passes about 131 degrees
  int updates = 0;
  while (e.active == 1 && updates < 100) {
    UpdateEnemies();
    ++updates;
  }
  EXPECT_EQ(updates, 27);  // phase 135
}

TEST_F(Enemies, DrawingUsesTheSheetCellsInSlotOrder) {
  scrollX = 30;
  GameObject& flier = Place(0, 100.5, 50.7, PATTERN_STRAIGHT);
  flier.drawAngle = 270;
  flier.work[5] = 330;
  Place(1, 60.0, 200.0, PATTERN_GROUND, KIND_BASE);
  Place(2, 60.0, 200.0, PATTERN_GROUND, KIND_TURRET).work[2] = 89;
  Place(3, 60.0, 10.0, 9);  // unknown pattern: drawn never
  TraceCapture trace("BlitPictureRect,SetBlend");
  DrawEnemyShadows();
  DrawEnemies();
  DrawEnemies();
  const std::vector<std::string> expected = {
      "SetBlend 1 128",
      "BlitPictureRect 90 70 576 160 32 32 0 1 0",
      "BlitPictureRect 30 232 0 256 64 32 0 1 0",
      "SetBlend 0 255",
      "BlitPictureRect 70 50 576 0 32 32 0 1 0",
      "BlitPictureRect 70 50 768 32 32 32 0 1 0",  // spin 360
      "BlitPictureRect 30 200 0 96 32 64 0 1 0",
      "BlitPictureRect 30 200 160 64 32 32 0 1 0",
      "BlitPictureRect 70 50 576 0 32 32 0 1 0",
      "BlitPictureRect 70 50 0 32 32 32 0 1 0",  // past 360: back to 0
      "BlitPictureRect 30 200 0 96 32 64 0 1 0",
      "BlitPictureRect 30 200 160 64 32 32 0 1 0",
  };
  EXPECT_EQ(trace.Take(), expected);
}
