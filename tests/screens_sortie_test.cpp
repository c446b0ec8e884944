// screens_sortie_test.cpp -- the take-off: its course, the ship's picture, skipping and holding.
#include <gtest/gtest.h>

#include <climits>

#include "game/screens/ship_select.h"
#include "game/shell/game_state.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

struct SortieFrameState {
  int scene;
  int bgSrcY;
  int shipY;
};

// Runs to the sortie and on for `frames` sortie frames; index k of the result is sortie frame k.
std::vector<SortieFrameState> RunSortie(std::vector<KeyHold> keys, int frames,
                                        std::function<void(int)> tamper = nullptr) {
  ScriptKeys(keys);
  std::vector<SortieFrameState> seen(frames + 1, SortieFrameState{-1, 0, 0});
  RunFrames(SORTIE_FROM - 1 + frames, [&](int frame) {
    const int k = frame - SORTIE_FROM + 1;
    if (k < 1) return;
    seen[k] = {scene, sortieBgSrcY, sortieShipY};
    if (tamper) tamper(k);
  });
  return seen;
}

TEST(Sortie, CourseWithNoKey) {
  TraceCapture trace("BlitPictureRect");
  const std::vector<SortieFrameState> seen = RunSortie(ToSortie(), 143);
  EXPECT_EQ(seen[1].bgSrcY, 319);
  EXPECT_EQ(seen[2].bgSrcY, 318);
  EXPECT_EQ(seen[3].bgSrcY, 317);
  EXPECT_GE(seen[103].bgSrcY, 0);
  EXPECT_EQ(seen[103].shipY, 256);
  EXPECT_EQ(seen[104].bgSrcY, -3);
  EXPECT_LT(seen[104].shipY, 256);
  EXPECT_GE(seen[141].shipY, 0);
  EXPECT_EQ(seen[141].scene, SCENE_SORTIE);
  // Frame 142 takes the ship above the screen and ends the sortie, restoring its start values.
  EXPECT_EQ(seen[142].scene, SCENE_PLAY);
  EXPECT_EQ(seen[142].bgSrcY, 320);
  EXPECT_EQ(seen[142].shipY, 256);
  EXPECT_EQ(sortieSpeed, 0.0);
  EXPECT_EQ(sortieConfirmLatch, 1);

  const std::vector<std::string> first = trace.Frame(SORTIE_FROM);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].rfind("BlitPictureRect 0 0 0 319 240 320 ", 0), 0u) << first[0];
  EXPECT_EQ(first[1].rfind("BlitPictureRect 104 256 64 0 32 32 ", 0), 0u) << first[1];
  const std::vector<std::string> below = trace.Frame(SORTIE_FROM + 103);
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(below[0].rfind("BlitPictureRect 0 0 0 -3 240 320 ", 0), 0u) << below[0];
  // The ship is drawn before it climbs, so the frame it starts climbing still shows it at 256.
  EXPECT_EQ(below[1].rfind("BlitPictureRect 104 256 ", 0), 0u) << below[1];
}

TEST(Sortie, ShipOneFliesFromItsOwnRow) {
  TraceCapture trace("BlitPictureRect");
  // Right in frame 4 picks ship 1, confirm in 5: the fade ends in 56, the sortie starts in 57.
  ScriptKeys({Tap(2, KEY_Z), Tap(4, KEY_RIGHT), Tap(5, KEY_Z)});
  RunFrames(SORTIE_FROM + 1);
  const std::vector<std::string> first = trace.Frame(SORTIE_FROM + 1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1].rfind("BlitPictureRect 104 256 64 128 32 32 ", 0), 0u) << first[1];
}

struct SkipCase {
  const char* name;
  std::vector<KeyHold> keys;  // in sortie frames, numbered from 1
  int endFrame;               // the sortie frame whose scene first reads SCENE_PLAY
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SortieSkip : public testing::TestWithParam<SkipCase> {};

TEST_P(SortieSkip, EndsOnAFreshConfirm) {
  std::vector<KeyHold> keys = ToSortie();
  for (KeyHold span : GetParam().keys)
    keys.push_back({span.from + SORTIE_FROM - 1, span.to + SORTIE_FROM - 1, span.scanCode});
  const std::vector<SortieFrameState> seen = RunSortie(keys, GetParam().endFrame);
  EXPECT_EQ(seen[GetParam().endFrame - 1].scene, SCENE_SORTIE);
  EXPECT_EQ(seen[GetParam().endFrame].scene, SCENE_PLAY);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SortieSkip,
    testing::Values(SkipCase{"ConfirmInFirstFrameIgnored", {Tap(1, KEY_Z), Tap(4, KEY_Z)}, 4},
                    SkipCase{"ConfirmInSecondFrameEndsAtOnce", {Tap(2, KEY_SPACE)}, 2},
                    SkipCase{"HeldConfirmKeepsItRunningUntilTheFrameAfterRelease",
                             {{1, 199, KEY_Z}}, 201},
                    SkipCase{"ConfirmHeldFromShipSelectNeedsAFreshPress",
                             {{-10, 20, KEY_SPACE}, Tap(23, KEY_Z)}, 23}),
    CaseName());

TEST(Sortie, HoursOfHeldConfirmStayInRangeAndEndAfterRelease) {
  // A speed the sortie reaches after hours of holding: both positions must stay below 0 without
  // running into the int limit, and the release still ends the sortie one frame later.
  std::vector<KeyHold> keys = ToSortie();
  keys.push_back({SORTIE_FROM, SORTIE_FROM + 49, KEY_Z});
  std::vector<SortieFrameState> seen = RunSortie(keys, 52, [](int k) {
    if (k == 10) sortieSpeed = 1e12;
  });
  for (int k = 11; k <= 51; ++k) {
    EXPECT_EQ(seen[k].scene, SCENE_SORTIE) << k;
    EXPECT_LT(seen[k].bgSrcY, 0) << k;
    EXPECT_LT(seen[k].shipY, 0) << k;
    EXPECT_GT(seen[k].bgSrcY, INT_MIN / 2) << k;
    EXPECT_GT(seen[k].shipY, INT_MIN / 2) << k;
  }
  EXPECT_EQ(seen[52].scene, SCENE_PLAY);
}

}  // namespace
