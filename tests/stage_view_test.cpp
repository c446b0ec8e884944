// stage_view_test.cpp -- the drawn window of the map, spawning from map cells, the scroll clamps.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "game/actors/objects.h"
#include "game/stage/map.h"
#include "game/stage/view.h"
#include "stage_harness.h"

using namespace stage_test;

namespace {

// Puts the scroll position, the ship, the enemy pool and single map cells into a known state, runs
// DrawMap, UpdateStage or a whole play frame, and checks what follows. What was drawn is read back
// from the trace, each BlitPicture call parsed into a Blit. DrawMap also releases enemies: a spawn
// code in a visible cell is cleared and its enemies go into free slots of the pool. All this state
// is global and outlives a case, so StartPlay comes first and each case then sets again what it
// depends on.
struct Blit {
  int x, y;
  std::string picture;
  int transparent;
};

Blit ParseBlit(const Call& call) {
  Blit blit;
  // The fields are split at blanks, so this holds only while the traced picture has no blank in
  // it.
  std::istringstream(call.args) >> blit.x >> blit.y >> blit.picture >> blit.transparent;
  return blit;
}

// Two blits at one place become one entry here, so a cell drawn twice shows only in the number of
// calls.
std::set<std::pair<int, int>> DrawnPositions(TraceCapture& trace) {
  std::set<std::pair<int, int>> positions;
  for (const Call& call : trace.Of("BlitPicture")) {
    const Blit blit = ParseBlit(call);
    EXPECT_EQ(blit.transparent, 0);
    positions.insert({blit.x, blit.y});
  }
  return positions;
}

// Codes left in other visible cells would take slots that a test counts on.
void ClearSpawns() {
  for (auto& column : stageMap)
    for (MapCell& cell : column) cell.spawn = 0;
}

}  // namespace

TEST(StageView, DrawsEveryCellOfTheWindowOnce) {
  struct Window {
    int scrollX, scrollY, firstCol, lastCol, firstRow, lastRow;
  };
  // The screen is 240 by 320 and a cell 16 by 16, so the last column is (scrollX + 239) / 16 and
  // the last row (scrollY + 319) / 16. Scroll 40,2000 gives columns 2 to 17 and rows 125 to 144.
  // At scrollY -1 the topmost line lies above the map, and the rows still start at 0.
  const Window windows[] = {
      {0, 4480, 0, 14, 280, 299},  // the first frame of a game
      {80, 4480, 5, 19, 280, 299}, {40, 2000, 2, 17, 125, 144}, {16, 32, 1, 15, 2, 21},
      {17, 33, 1, 16, 2, 22},       // 16 columns and 21 rows when not on a cell edge
      {0, -1, 0, 14, 0, 19},        // at rest at the top: row 0 at screen y 1
      {0, 0, 0, 14, 0, 19},
  };
  ScratchDir dir;
  StartPlay();
  // Chip 0 has a tile, so each visible cell gives one blit, and spawn 0 releases nothing.
  for (auto& column : stageMap)
    for (MapCell& cell : column) cell = {};
  for (const Window& w : windows) {
    SCOPED_TRACE(testing::Message() << "scroll " << w.scrollX << "," << w.scrollY);
    scrollX = w.scrollX;
    scrollY = w.scrollY;
    TraceCapture trace("BlitPicture");
    DrawMap();
    std::set<std::pair<int, int>> expected;
    for (int row = w.firstRow; row <= w.lastRow; ++row)
      for (int col = w.firstCol; col <= w.lastCol; ++col)
        expected.insert({16 * col - w.scrollX, 16 * row - w.scrollY});
    EXPECT_EQ(trace.Of("BlitPicture").size(), expected.size());
    EXPECT_EQ(DrawnPositions(trace), expected);
  }
}

TEST(StageView, ChipPicksItsTileAndChipsWithoutATileDrawNothing) {
  ScratchDir dir;
  StartPlay();
  for (int& handle : chipImages) handle = -1;
  chipImages[CHIP_COUNT - 1] = 0;  // traced as "0", every other tile as "-1"
  // The last valid chip, one past it, a negative one, an ordinary one and a huge one, in columns 0
  // to 4. Only columns 0 and 3 may draw, at x 0 and 48; the handle -1 of chip 7 does not stop its
  // blit.
  const int chips[] = {CHIP_COUNT - 1, CHIP_COUNT, -1, 7, 2000000000};
  // Row 280 is the top row of the starting view: 16 * 280 - 4480 = 0.
  for (int col = 0; col < 5; ++col) stageMap[col][280].chip = chips[col];
  TraceCapture trace("BlitPicture");
  DrawMap();
  std::vector<Blit> topRow;
  for (const Call& call : trace.Of("BlitPicture"))
    if (ParseBlit(call).y == 0 && ParseBlit(call).x < 80) topRow.push_back(ParseBlit(call));
  ASSERT_EQ(topRow.size(), 2u);
  EXPECT_EQ(topRow[0].x, 0);
  EXPECT_EQ(topRow[0].picture, "0");
  EXPECT_EQ(topRow[1].x, 48);
  EXPECT_EQ(topRow[1].picture, "-1");
}

TEST(StageView, SpawnCodesReleaseAtScreenPositionWhateverThePoolHasRoomFor) {
  struct Expected {
    int w, h, pattern, hp, kind;
  };
  // The released enemies are listed in slot order. Code 4 stands for two enemies, and with one
  // free slot only the first of them comes out.
  struct SpawnCase {
    int code;
    int freeSlots;
    std::vector<Expected> released;
  };
  const std::vector<SpawnCase> cases = {
      {1, ENEMY_POOL_SIZE, {{32, 32, 1, 5, 0}}},
      {3, ENEMY_POOL_SIZE, {{32, 32, 3, 5, 0}}},
      {4, ENEMY_POOL_SIZE, {{16, 16, 4, 30, 0}, {32, 32, 4, 20, 1}}},
      {4, 1, {{16, 16, 4, 30, 0}}},
      {4, 0, {}},
      {1, 0, {}},
      {7, ENEMY_POOL_SIZE, {}},
      {-2, ENEMY_POOL_SIZE, {}},
  };
  ScratchDir dir;
  StartPlay();
  for (const SpawnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << ", free " << c.freeSlots);
    ClearSpawns();
    // The free slots lie at the end of the pool. Only the active flag is set here, so the other
    // fields may hold values of an earlier case and the release has to write them.
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) enemies[i].active = i < ENEMY_POOL_SIZE - c.freeSlots;
    // Column 3, row 100 just entering at the top: its lowest 11 lines are on screen.
    stageMap[3][100].spawn = c.code;
    scrollX = 40;
    scrollY = 1605;
    DrawMap();
    // The code is used up even when the pool is full or the code releases nothing, so a lost enemy
    // is not tried again in a later frame.
    EXPECT_EQ(stageMap[3][100].spawn, 0);
    const int first = ENEMY_POOL_SIZE - c.freeSlots;
    int live = 0;
    for (int i = first; i < ENEMY_POOL_SIZE; ++i) live += enemies[i].active;
    ASSERT_EQ(live, static_cast<int>(c.released.size()));
    for (size_t k = 0; k < c.released.size(); ++k) {
      const GameObject& enemy = enemies[first + k];
      const Expected& e = c.released[k];
      EXPECT_EQ(enemy.x, 8.0);  // 16 * 3 - scrollX: the screen x, not the field x
      EXPECT_EQ(enemy.y, -5.0);
      EXPECT_EQ(enemy.w, e.w);
      EXPECT_EQ(enemy.h, e.h);
      EXPECT_EQ(enemy.pattern, e.pattern);
      EXPECT_EQ(enemy.hp, e.hp);
      EXPECT_EQ(enemy.kind, e.kind);
    }
  }
}

TEST(StageView, CellReleasesOnlyOnceAndOnlyWhenItsColumnIsInView) {
  ScratchDir dir;
  StartPlay();
  stageMap[19][285].spawn = 2;
  // Columns 0 to 14 are in view now, so column 19 must keep its code; at scrollX 80 the view
  // covers columns 5 to 19.
  scrollX = 0;
  DrawMap();
  DrawMap();
  EXPECT_EQ(enemies[0].active, 0);
  EXPECT_EQ(stageMap[19][285].spawn, 2);
  scrollX = 80;
  scrollY = 4470;
  DrawMap();
  DrawMap();
  EXPECT_EQ(enemies[0].active, 1);
  EXPECT_EQ(enemies[1].active, 0);
  EXPECT_EQ(enemies[0].x, 16 * 19 - 80);
  EXPECT_EQ(enemies[0].y, 16 * 285 - 4470);
  EXPECT_EQ(stageMap[19][285].spawn, 0);
}

TEST(StageView, UpdateStageFollowsTheShipAndClampsBeforeClimbing) {
  struct StageCase {
    double playerX;
    int scrollYBefore;
    int scrollXAfter, scrollYAfter, warningTimerAfter;
  };
  // The view follows the ship at playerX - 120, cut to a whole number and held within 0 to 80:
  // 150.7 gives 30 and 260 gives 80. Going down from 6000, scrollY is first held to 4480 and then
  // climbs to 4479. At -1 it rests and warningTimer counts instead.
  const StageCase cases[] = {
      {100.0, 4480, 0, 4479, 0},  {150.7, 4000, 30, 3999, 0}, {260.0, 10, 80, 9, 0},
      {119.5, 1, 0, 0, 0},         {288.0, 0, 80, -1, 0},      {128.0, -1, 8, -1, 1},
      {128.0, 6000, 8, 4479, 0},
  };
  ScratchDir dir;
  StartPlay();
  for (const StageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "playerX " << c.playerX << ", scrollY " << c.scrollYBefore);
    warningTimer = 0;
    playerX = c.playerX;
    scrollY = c.scrollYBefore;
    UpdateStage();
    EXPECT_EQ(scrollX, c.scrollXAfter);
    EXPECT_EQ(scrollY, c.scrollYAfter);
    EXPECT_EQ(warningTimer, c.warningTimerAfter);
  }
}

TEST(StageView, FirstPlayFrameReleasesTheBottomBlockAtScrollXZero) {
  ScratchDir dir;
  StartPlay();
  ClearSpawns();
  playerX = 288;  // the view would follow, but only from the next frame on
  stageMap[14][299].spawn = 1;
  stageMap[15][299].spawn = 1;  // just beyond the first frame's columns
  stageMap[0][280].spawn = 3;
  stageMap[0][279].spawn = 3;  // the row above the first frame's rows
  // The frame has to draw before it moves the view. The other way round, columns 5 to 19 would be
  // in view, so the code in column 15 would be released and the one in column 0 kept.
  RunPlayFrame();
  EXPECT_EQ(stageMap[14][299].spawn, 0);
  EXPECT_EQ(stageMap[0][280].spawn, 0);
  EXPECT_EQ(stageMap[15][299].spawn, 1);
  EXPECT_EQ(stageMap[0][279].spawn, 3);
  EXPECT_EQ(scrollX, 80);
  EXPECT_EQ(scrollY, 4479);
}
