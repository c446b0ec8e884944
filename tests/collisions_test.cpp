// collisions_test.cpp -- hits on enemies, the ship and the boss; points, sounds, sparks, craters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actor_test_support.h"
#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "game/actors/collisions.h"
#include "game/actors/enemies.h"
#include "game/actors/objects.h"
#include "game/actors/shots.h"
#include "game/shell/game_state.h"
#include "game/shell/main_loop.h"
#include "game/stage/map.h"

using namespace actor_test;

namespace {

// The trace names a never-loaded handle "0" and a failed one "-1": that tells the two sounds apart.
const std::string HIT_SOUND = "PlayClip 0 1 1";
// Holds only while SE_EXPLODE's handle is -1 and SE_HIT's is 0, so each test that compares sounds
// needs both set.
const std::string EXPLODE_SOUND = "PlayClip -1 1 1";

// Places enemies, shots and a boss straight into chosen slots of the global pools, calls
// HitEnemies, HitPlayer or HitBoss once per simulated frame, and checks what each leaves behind in
// hp, score, map cells, sparks, explosions and traced sounds. Nothing moves between calls, so
// positions stay exactly as placed. SetUp clears the map and the score and gives the two sounds
// distinct handles; looping tests call it again for each case, as all this state is global.
// CollisionsInPlay at the end checks one hit inside RunGame, where movement and drawing join in.
class Collisions : public testing::Test {
 protected:
  void SetUp() override {
    StartActorTest();
    memset(stageMap, 0, sizeof stageMap);
    seHandles[SE_HIT] = 0;
    seHandles[SE_EXPLODE] = -1;
    score = 0;
    scrollY = 4000;
    stageNo = 1;
    playerX = 100.0;
    playerY = 100.0;
    playerW = 32;
    playerH = 32;
    invincible = 0;
    playerDown = 0;
    bossDown = 0;
  }

  // Overwrites the slot completely, so nothing of an earlier occupant remains. The caller picks
  // the slot because the order of slots decides which enemy a shot hits.
  static GameObject& PlaceEnemy(int slot, double x, double y, int hp, int pattern = 1,
                                int kind = 0, int size = 32) {
    GameObject& e = enemies[slot];
    e = GameObject{};
    e.active = 1;
    e.x = x;
    e.y = y;
    e.w = size;
    e.h = size;
    e.hp = hp;
    e.pattern = pattern;
    e.kind = kind;
    return e;
  }

  // Refills a slot the same way, which lets a test fire again from a slot whose shot has been
  // spent. The kind decides whom the shot can hit: HitEnemies and HitBoss take SHOT_PLAYER,
  // HitPlayer the enemy kinds.
  static GameObject& PlaceShot(int slot, double x, double y, int kind = SHOT_PLAYER, int size = 10) {
    GameObject& s = shots[slot];
    s = GameObject{};
    s.active = 1;
    s.x = x;
    s.y = y;
    s.w = size;
    s.h = size;
    s.kind = kind;
    s.speed = 10;
    s.angle = 90;
    return s;
  }
};

}  // namespace

TEST_F(Collisions, BoxesMustOverlapByAPixelAfterTruncation) {
  // enemy box 100..132 in both axes; shots 10 x 10
  struct Case {
    double x, y;
    bool hits;
  } const cases[] = {
      {90.0, 100.0, false},  {90.9, 100.0, false},  {91.0, 100.0, true},
      {132.0, 100.0, false}, {131.9, 100.0, true},  {100.0, 90.0, false},
      {100.0, 91.0, true},   {100.0, 132.0, false}, {100.0, 131.5, true},
  };
  // At x 90.9 the shot is cut to 90 and ends at 100, just touching the enemy, so it misses;
  // untruncated it would reach 100.9 and hit. At 91 it ends at 101 and overlaps by one pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    SetUp();
    PlaceEnemy(0, 100.0, 100.0, 5);
    PlaceShot(0, c.x, c.y);
    HitEnemies();
    EXPECT_EQ(enemies[0].hp, c.hits ? 4 : 5);
    EXPECT_EQ(shots[0].active, c.hits ? 0 : 1);
  }
}

TEST_F(Collisions, EnemyWithHpNTakesNPlusOneHitsAndScoresOnce) {
  struct Case {
    int hp, pattern, kind;
  } const cases[] = {{5, 1, 0}, {30, PATTERN_GROUND, KIND_BASE}, {20, PATTERN_GROUND, KIND_TURRET}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    SetUp();
    PlaceEnemy(3, 100.0, 100.0, c.hp, c.pattern, c.kind);
    TraceCapture trace("PlayClip");
    for (int hit = 1; hit <= c.hp; ++hit) {
      // Each hit uses up its shot, so a new one is placed every time; the changing slot shows that
      // the shot's slot does not matter.
      PlaceShot(hit % 7, 105.0, 105.0);
      HitEnemies();
      ASSERT_EQ(enemies[3].active, 1) << "after hit " << hit;
      EXPECT_EQ(trace.Take(), std::vector<std::string>{HIT_SOUND});
    }
    EXPECT_EQ(score, 0);
    // The loop has brought hp down to exactly 0 with the enemy still alive; this hit takes it to
    // -1, and only that destroys it.
    PlaceShot(0, 105.0, 105.0);
    HitEnemies();
    EXPECT_EQ(enemies[3].active, 0);
    EXPECT_EQ(score, 100);
    // The destroying hit sounds as a hit first and then as an explosion.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{HIT_SOUND, EXPLODE_SOUND}));
    ASSERT_EQ(LiveSlots(explosions), std::vector<int>{0});
    EXPECT_EQ(explosions[0].x, 100.0);
    EXPECT_EQ(explosions[0].y, 100.0);
    EXPECT_EQ(explosions[0].work[1], 5);
    // One spark per hit, the last included. They all stay live because nothing updates them here.
    EXPECT_EQ(int(LiveSlots(sparks).size()), c.hp + 1);
    EXPECT_EQ(sparks[0].x, 105.0);
  }
}

TEST_F(Collisions, AShotHitsOnlyTheLowestSlotItOverlaps) {
  PlaceEnemy(2, 100.0, 100.0, 5);
  // This box, 95 to 127, also covers the shot at 105, so only the slot order decides between the
  // two enemies.
  PlaceEnemy(5, 95.0, 95.0, 5);
  PlaceShot(0, 105.0, 105.0);
  HitEnemies();
  EXPECT_EQ(enemies[2].hp, 4);
  EXPECT_EQ(enemies[5].hp, 5);
  EXPECT_EQ(shots[0].active, 0);
}

// An enemy destroyed by one shot must be out of play for the shots checked after it in the same
// call; otherwise it would score, spark and explode twice.
TEST_F(Collisions, SecondShotOnADestroyedEnemyFliesOn) {
  PlaceEnemy(0, 100.0, 100.0, 0);
  PlaceShot(4, 105.0, 105.0);
  PlaceShot(9, 110.0, 110.0);
  PlaceShot(11, 105.0, 105.0, SHOT_SPINNING);  // an enemy shot never hits an enemy
  HitEnemies();
  EXPECT_EQ(enemies[0].active, 0);
  EXPECT_EQ(score, 100);
  EXPECT_EQ(shots[4].active, 0);
  EXPECT_EQ(shots[9].active, 1);
  EXPECT_EQ(shots[11].active, 1);
  EXPECT_EQ(LiveSlots(explosions).size(), 1u);
  EXPECT_EQ(LiveSlots(sparks).size(), 1u);
}

TEST_F(Collisions, DestroyedBaseLeavesACraterInsideTheMapOnly) {
  struct Cell {
    int col, row, chip;
  };
  // The crater's left column is x / 16, and its top row is (scroll + y) / 16 + 2, both cut to
  // whole cells. For the first base that is 64 / 16 = 4 and 4100 / 16 = 256, plus 2 = 258. Cells
  // outside the map are skipped one by one, so a crater at the edge is written in part.
  struct Case {
    const char* name;
    double x, y;
    int scroll, kind;
    std::vector<Cell> written;
  } const cases[] = {
      {"base", 64.0, 100.0, 4000, KIND_BASE, {{4, 258, 8}, {5, 258, 9}, {4, 259, 30}, {5, 259, 31}}},
      {"base between columns", 70.5, 100.0, 4000, KIND_BASE,
       {{4, 258, 8}, {5, 258, 9}, {4, 259, 30}, {5, 259, 31}}},
      {"turret", 64.0, 100.0, 4000, KIND_TURRET, {}},
      // released from row 297: the crater's lower row would be row 300
      {"bottom rows", 32.0, 0.0, 297 * 16, KIND_BASE, {{2, 299, 8}, {3, 299, 9}}},
      // released from row 298: both crater rows lie below the map
      {"below the map", 32.0, 0.0, 298 * 16, KIND_BASE, {}},
      // a base at field x 310: the crater's right column would be column 20
      {"right edge", 310.0, 100.0, 4000, KIND_BASE, {{19, 258, 8}, {19, 259, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Three different values tell the fields apart: a crater may replace chip, but layer2 and
    // spawn must keep their 2 and 3 everywhere.
    for (int col = 0; col < MAP_COLS; ++col)
      for (int row = 0; row < MAP_ROWS; ++row) stageMap[col][row] = {1, 2, 3};
    scrollY = c.scroll;
    PlaceEnemy(0, c.x, c.y, 0, PATTERN_GROUND, c.kind, c.kind == KIND_BASE ? 16 : 32);
    PlaceShot(0, c.x + 2, c.y + 2);
    HitEnemies();
    ASSERT_EQ(score, 100);
    int changed = 0;
    for (int col = 0; col < MAP_COLS; ++col) {
      for (int row = 0; row < MAP_ROWS; ++row) {
        const MapCell& cell = stageMap[col][row];
        EXPECT_EQ(cell.layer2, 2);
        EXPECT_EQ(cell.spawn, 3);
        if (cell.chip == 1) continue;
        ++changed;
        bool expected = false;
        for (const Cell& w : c.written)
          if (w.col == col && w.row == row) expected = cell.chip == w.chip;
        // Catches a chip written to a wrong cell or with a wrong number; the count after the loops
        // catches one that was not written at all.
        EXPECT_TRUE(expected) << "cell " << col << "," << row << " chip " << cell.chip;
      }
    }
    EXPECT_EQ(changed, int(c.written.size()));
  }
}

TEST_F(Collisions, EnemyShotsDownTheShipOnlyInsideItsSmallHitBox) {
  // ship at (100, 100): hit box 114..117 across, 115..119 down; enemy shots 5 x 5
  struct Case {
    double x, y;
    int kind, invincible;
    bool downs;
  } const cases[] = {
      {110.0, 111.0, SHOT_SPINNING, 0, true},
      {116.9, 118.9, SHOT_PLAIN, 0, true},
      {109.0, 111.0, SHOT_SPINNING, 0, false},  // right edge meets the box's left edge
      {117.0, 115.0, SHOT_SPINNING, 0, false},  // left edge meets the box's right edge
      {114.0, 119.0, SHOT_SPINNING, 0, false},  // top meets the box's bottom
      {100.0, 100.0, SHOT_SPINNING, 0, false},  // on the picture, off the box
      {110.0, 111.0, SHOT_SPINNING, 1, false},  // invulnerable
      {110.0, 111.0, SHOT_PLAYER, 0, false},    // the player's own shot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " kind " << c.kind);
    SetUp();
    invincible = c.invincible;
    // At size 5 a shot at (110, 111) reaches 115 and 116, one pixel into the box each way. At x
    // 109 it ends on 114 and misses.
    PlaceShot(7, c.x, c.y, c.kind, 5);
    TraceCapture trace("PlayClip");
    HitPlayer();
    EXPECT_EQ(playerDown, c.downs ? 1 : 0);
    // HitPlayer only sets playerDown: the shot flies on and no sound is played here.
    EXPECT_EQ(shots[7].active, 1);
    EXPECT_TRUE(trace.Take().empty());
  }
}

TEST_F(Collisions, BossTakesHitsFromShotsThatStayAndExplodesOnEveryHitBelowZero) {
  SpawnBoss(120.0, 1.0, 160, 120, 1);
  PlaceShot(0, 150.0, 50.0);
  PlaceShot(1, 150.0, 50.0, SHOT_PLAIN);
  TraceCapture trace("PlayClip");
  // Unlike an enemy's, the boss's hit leaves the shot in place, so the single shot in slot 0 hits
  // again on each call. The plain shot in slot 1 takes nothing, or hp would drop by two.
  const int expectedHp[] = {0, -1, -2};
  for (int frame = 0; frame < 3; ++frame) {
    HitBoss();
    EXPECT_EQ(bosses[0].hp, expectedHp[frame]);
    EXPECT_EQ(shots[0].active, 1);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{HIT_SOUND});
  }
  EXPECT_EQ(bossDown, 1);
  // Hp 0 does not explode yet; the hits to -1 and -2 do, one explosion each, at the shot's x of
  // 150 and not at the boss's 120.
  EXPECT_EQ(LiveSlots(explosions).size(), 2u);
  EXPECT_EQ(explosions[1].x, 150.0);
  EXPECT_EQ(LiveSlots(sparks).size(), 3u);
  EXPECT_EQ(score, 0);
  // Going below zero only raises bossDown; the boss stays active, and so can still be hit, until
  // it is taken off.
  EXPECT_EQ(bosses[0].active, 1);

  bosses[0].active = 0;
  HitBoss();
  EXPECT_EQ(bosses[0].hp, -2);
}

TEST_F(Collisions, AShotOverEnemyAndBossIsSpentOnTheEnemy) {
  SpawnBoss(120.0, 1.0, 160, 120, 30000);
  PlaceEnemy(0, 140.0, 40.0, 5);
  PlaceShot(0, 150.0, 50.0);
  // The order matters: HitEnemies uses up the shot before HitBoss looks for it. Called the other
  // way round, both would lose a point, since the boss does not use up shots.
  HitEnemies();
  HitPlayer();
  HitBoss();
  EXPECT_EQ(enemies[0].hp, 4);
  EXPECT_EQ(bosses[0].hp, 30000);
}

TEST(CollisionsInPlay, BaseDestroyedInAPlayFrameExplodesAndCratersThatFrame) {
  TraceCapture trace("PlayClip,BlitPictureRect");
  bool checked = false;
  SetFrameLimit(2);
  HeadlessSetFrameHook([&](int frame, const uint32_t*) {
    if (frame == 1) {
      // Drops what frame 1 traced, so that the lines read at the end come from the frame with the
      // hit.
      trace.Take();
      scene = SCENE_PLAY;
      seHandles[SE_HIT] = 0;
      seHandles[SE_EXPLODE] = -1;
      GameObject& base = enemies[0];
      base.active = 1;
      base.x = 100.0;
      base.y = 100.0;
      base.w = base.h = 16;
      base.hp = 0;
      base.pattern = PATTERN_GROUND;
      base.kind = KIND_BASE;
      // The base spans y 101 to 117 after its move, and the shot overlaps it both at 108 and ten
      // pixels higher at 98.
      SpawnShot(103.0, 108.0, 10, 10, 10, 90, SHOT_PLAYER);
    } else if (frame == 2) {
      checked = true;
      EXPECT_EQ(score, 100);
      EXPECT_EQ(enemies[0].active, 0);
      // the base moved to y 101 before the hit; the view was still at 4480
      EXPECT_EQ(stageMap[6][288].chip, 8);
      // Column 100 / 16 = 6 and row (4480 + 101) / 16 = 286, plus 2 = 288.
      EXPECT_EQ(stageMap[7][288].chip, 9);
      EXPECT_EQ(stageMap[6][289].chip, 30);
      EXPECT_EQ(stageMap[7][289].chip, 31);
    }
  });
  EXPECT_EQ(RunGame(), 0);
  // Without this the test would pass even if the hook never reached frame 2 and checked nothing.
  ASSERT_TRUE(checked);
  const std::vector<std::string> lines = trace.Take();
  std::vector<std::string> sounds;
  int explosionDrawn = 0;
  for (const std::string& line : lines) {
    if (line.rfind("PlayClip", 0) == 0) sounds.push_back(line);
    // Only the position and size are compared. One such line shows that the explosion is drawn in
    // the frame of the hit, where the base was after its move.
    if (line.rfind("BlitPictureRect 100 101 0 0 80 80 ", 0) == 0) ++explosionDrawn;
  }
  EXPECT_EQ(sounds, (std::vector<std::string>{HIT_SOUND, EXPLODE_SOUND}));
  EXPECT_EQ(explosionDrawn, 1);
}
