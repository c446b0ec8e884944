// screens_title_test.cpp -- the title menu: cursor moves, confirm, ending the program.
#include <gtest/gtest.h>

#include "game/screens/sound_test.h"
#include "game/screens/title.h"
#include "game/shell/game_state.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

struct CursorCase {
  const char* name;
  std::vector<KeyHold> keys;
  int cursor;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class TitleCursor : public testing::TestWithParam<CursorCase> {};

// No case presses confirm, so the scene must still be the title. The run goes on past the last key
// span, which ends in frame 20, so a move made on release would also show.
TEST_P(TitleCursor, MovesOncePerPressAndWraps) {
  ScriptKeys(GetParam().keys);
  RunFrames(25);
  EXPECT_EQ(titleCursor, GetParam().cursor);
  EXPECT_EQ(scene, SCENE_TITLE);
}

// The cursor runs over items 0 to 2. In the release case the key is up only in frame 4, and that
// is enough for a second move. A key already down in frame 1 does not count as a press, so the
// last case stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleCursor,
    testing::Values(
        CursorCase{"UpFromFirstWrapsToLast", {Tap(2, KEY_UP)}, 2},
        CursorCase{"ThreeDownsWrapToFirst",
                   {Tap(2, KEY_DOWN), Tap(4, KEY_DOWN), Tap(6, KEY_DOWN)}, 0},
        CursorCase{"HeldKeyMovesOnce", {{2, 20, KEY_DOWN}}, 1},
        CursorCase{"ReleaseAndPressMovesAgain", {{2, 3, KEY_DOWN}, {5, 6, KEY_DOWN}}, 2},
        CursorCase{"UpAndDownInOneFrameCancel", {Tap(2, KEY_UP), Tap(2, KEY_DOWN)}, 0},
        CursorCase{"HeldSinceFirstFrameDoesNothing", {{1, 20, KEY_DOWN}}, 0}),
    CaseName());

TEST(TitleMenu, CursorDrawnAfterTheMoveOfItsFrame) {
  TraceCapture trace("BlitPictureRect");
  ScriptKeys({Tap(2, KEY_DOWN)});
  RunFrames(2);
  const std::vector<std::string> first = trace.Frame(1);
  const std::vector<std::string> second = trace.Frame(2);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[0].rfind("BlitPictureRect 0 0 0 0 240 320 ", 0), 0u) << first[0];
  EXPECT_EQ(first[1].rfind("BlitPictureRect 64 182 0 321 32 32 ", 0), 0u) << first[1];
  // Items are 32 apart, so one move takes the cursor from 182 to 214, already in the frame of the
  // key press.
  EXPECT_EQ(second[1].rfind("BlitPictureRect 64 214 0 321 32 32 ", 0), 0u) << second[1];
}

struct ConfirmCase {
  const char* name;
  std::vector<KeyHold> keys;
  int sceneAfterFrame3;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class TitleConfirm : public testing::TestWithParam<ConfirmCase> {};

TEST_P(TitleConfirm, ActsOnTheItemUnderTheCursor) {
  ScriptKeys(GetParam().keys);
  // The hook records the scene while the game is running; -1 remains if frame 3 is never
  // presented.
  int sceneSeen = -1;
  RunFrames(3, [&](int frame) {
    if (frame == 3) sceneSeen = scene;
  });
  EXPECT_EQ(sceneSeen, GetParam().sceneAfterFrame3);
}

// Down and Z together open the sound test, item 1, so the cursor moves before the confirm is
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleConfirm,
    testing::Values(
        ConfirmCase{"SpaceOnFirstItem", {Tap(3, KEY_SPACE)}, SCENE_SHIP_SELECT},
        ConfirmCase{"DownAndZInOneFrameActBelow", {Tap(3, KEY_DOWN), Tap(3, KEY_Z)},
                    SCENE_SOUND_TEST},
        ConfirmCase{"HeldSinceFirstFrameDoesNothing", {{1, 3, KEY_Z}}, SCENE_TITLE}),
    CaseName());

// Up wraps the cursor from item 0 to item 2, and the confirm in frame 4 ends the run long before
// the limit of 100. The hook runs after presented frames only, so the last one it sees is 3.
TEST(TitleMenu, ThirdItemEndsAtOnceWithNoFurtherFrame) {
  TraceCapture trace("PresentFrame,LibEnd");
  ScriptKeys({Tap(2, KEY_UP), Tap(4, KEY_Z)});
  int lastPresented = 0;
  EXPECT_EQ(RunFrames(100, [&](int frame) { lastPresented = frame; }), 0);
  EXPECT_EQ(lastPresented, 3);
  EXPECT_EQ(trace.Frame(4), std::vector<std::string>{"LibEnd"});
  EXPECT_TRUE(trace.Frame(5).empty());
}

// The confirm that leaves the sound test in frame 7 is still down on the title, where item 1 would
// open the sound test again at once if it counted. Frame 39 shows that neither the hold nor its
// release did so.
TEST(TitleMenu, BackFromSoundTestKeepsCursorAndIgnoresTheHeldConfirm) {
  // Into the sound test in frame 3, up to BACK in 5, confirm held from 7 to 30.
  ScriptKeys({Tap(2, KEY_DOWN), Tap(3, KEY_Z), Tap(5, KEY_UP), {7, 30, KEY_Z}, Tap(40, KEY_Z)});
  std::vector<int> scenes(43, -1);
  RunFrames(42, [&](int frame) { scenes[frame] = scene; });
  EXPECT_EQ(scenes[6], SCENE_SOUND_TEST);
  EXPECT_EQ(scenes[7], SCENE_TITLE);
  EXPECT_EQ(scenes[39], SCENE_TITLE);
  // No arrow is pressed after the return, so the fresh confirm in frame 40 reaches the sound test
  // only because the title cursor stayed on item 1. The sound test likewise reopens with its own
  // cursor still on BACK.
  EXPECT_EQ(scenes[40], SCENE_SOUND_TEST);
  EXPECT_EQ(titleCursor, 1);
  EXPECT_EQ(soundCursor, 2);
}

}  // namespace
