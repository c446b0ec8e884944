// screens_ship_select_test.cpp -- ship select: the choice, the blinking fade and what it stores.
#include <gtest/gtest.h>

#include "game/screens/ship_select.h"
#include "game/screens/title.h"
#include "game/shell/game_state.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

constexpr int FADE_FRAMES = 52;
constexpr int FADE_LAST = FADE_FROM + FADE_FRAMES - 1;  // 55, the frame that stores the ship

TEST(ShipSelect, FadeRunsFiftyTwoFramesAndBlinks) {
  TraceCapture trace("SetBlend,PrintText");
  ScriptKeys({Tap(2, KEY_Z), Tap(FADE_FROM, KEY_Z)});
  std::vector<int> fading(FADE_LAST + 1, -1), phase(FADE_LAST + 1, -1), scenes(FADE_LAST + 1, -1);
  RunFrames(FADE_LAST, [&](int frame) {
    fading[frame] = selectFading;
    phase[frame] = selectBlinkPhase;
    scenes[frame] = scene;
  });
  EXPECT_EQ(fading[SELECT_FROM], 0);
  for (int frame = FADE_FROM; frame < FADE_LAST; ++frame) {
    const int fadingFrame = frame - FADE_FROM + 1;
    EXPECT_EQ(fading[frame], 1) << frame;
    EXPECT_EQ(scenes[frame], SCENE_SHIP_SELECT) << frame;
    // The chosen ship for five frames, then neutral and chosen in turn for six frames each.
    EXPECT_EQ(phase[frame], (fadingFrame / 6) % 2) << frame;
  }
  EXPECT_EQ(scenes[FADE_LAST], SCENE_SORTIE);
  EXPECT_EQ(fading[FADE_LAST], 0);

  const std::string prompt =
      "PrintText 0 0 \"" + TracedText("自機を選択してください") + "\" #ff0000 #000000";
  const std::vector<std::string> expectedFirst = {"SetBlend 1 250", "SetBlend 0 255", prompt};
  EXPECT_EQ(trace.Frame(FADE_FROM), expectedFirst);
  EXPECT_EQ(trace.Frame(SELECT_FROM)[0], "SetBlend 1 255");
  EXPECT_EQ(trace.Frame(FADE_LAST - 1)[0], "SetBlend 1 0");
  EXPECT_EQ(trace.Frame(FADE_LAST)[0], "SetBlend 1 255");
}

struct ChoiceCase {
  const char* name;
  std::vector<KeyHold> keys;  // ship select runs from frame 3; keys act from frame 4
  int sortieFrame;            // the first frame whose scene reads SCENE_SORTIE
  int ship;
  int speed;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ShipChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ShipChoice, StoresTheShipShownWhenTheFadeEnds) {
  ScriptKeys(std::vector<KeyHold>{Tap(2, KEY_Z)} + GetParam().keys);
  int sortieFrame = 0;
  RunFrames(80, [&](int frame) {
    if (scene == SCENE_SORTIE && sortieFrame == 0) sortieFrame = frame;
  });
  EXPECT_EQ(sortieFrame, GetParam().sortieFrame);
  EXPECT_EQ(shipType, GetParam().ship);
  EXPECT_EQ(playerSpeedX, GetParam().speed);
  EXPECT_EQ(playerSpeedY, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShipChoice,
    testing::Values(
        ChoiceCase{"NoArrowTakesShipZero", {Tap(4, KEY_Z)}, 55, 0, 2},
        ChoiceCase{"RightTakesShipOne", {Tap(4, KEY_RIGHT), Tap(5, KEY_SPACE)}, 56, 1, 4},
        ChoiceCase{"LeftAndRightTogetherToggleOnce",
                   {Tap(4, KEY_LEFT), Tap(4, KEY_RIGHT), Tap(5, KEY_Z)}, 56, 1, 4},
        ChoiceCase{"ArrowAndConfirmInOneFrame", {Tap(4, KEY_UP), Tap(4, KEY_Z)}, 55, 1, 4},
        ChoiceCase{"ToggleDuringFadeChangesTheShip",
                   {Tap(4, KEY_RIGHT), Tap(5, KEY_Z), Tap(30, KEY_DOWN)}, 56, 0, 2},
        ChoiceCase{"ToggleInTheLastFadeFrameCounts", {Tap(4, KEY_Z), Tap(55, KEY_LEFT)}, 55, 1,
                   4},
        ChoiceCase{"SecondConfirmChangesNothing", {Tap(4, KEY_Z), Tap(20, KEY_Z)}, 55, 0, 2},
        ChoiceCase{"ConfirmHeldFromTitleWaitsForARelease", {{2, 10, KEY_Z}, Tap(12, KEY_Z)}, 63,
                   0, 2},
        ChoiceCase{"ArrowHeldFromTitleDoesNotToggle", {{2, 10, KEY_RIGHT}, Tap(12, KEY_Z)}, 63,
                   0, 2}),
    CaseName());

// A whole game (ship 1, through the result tally back to the title), then ship select again: it
// shows ship 1, and a confirm held into its first frame starts the fade at once, since its latch
// kept the key-up state of the frame the previous fade ended in.
TEST(ShipSelect, LaterVisitOpensOnTheLastShipAndTakesAHeldConfirm) {
  constexpr int SORTIE = SORTIE_FROM + 1;  // the fade starts one frame later after the arrow
  constexpr int PLAY = SORTIE + 2;
  constexpr int TALLY_END = PLAY + 1 + 330;  // glide none, 331 tally frames
  constexpr int TITLE = TALLY_END + 1;
  constexpr int SELECT = TITLE + 3;
  ScriptKeys({Tap(2, KEY_Z), Tap(4, KEY_RIGHT), Tap(5, KEY_Z), Tap(SORTIE + 1, KEY_Z),
              {SELECT - 1, SELECT + 5, KEY_Z}});
  std::vector<int> scenes(SELECT + 1, -1);
  int cursorAtTitle = -1;
  RunFrames(SELECT, [&](int frame) {
    scenes[frame] = scene;
    if (frame == PLAY) {  // the boss falls: the result with the ship already at rest
      stageClear = 1;
      playerX = 160.0;
      playerY = 256.0;
      scene = SCENE_RESULT;
    }
    if (frame == TITLE) cursorAtTitle = titleCursor;
  });
  EXPECT_EQ(scenes[SORTIE], SCENE_SORTIE);
  EXPECT_EQ(scenes[PLAY - 1], SCENE_PLAY);
  EXPECT_EQ(scenes[TALLY_END - 1], SCENE_RESULT);
  EXPECT_EQ(scenes[TALLY_END], SCENE_TITLE);
  EXPECT_EQ(cursorAtTitle, 0);
  EXPECT_EQ(scenes[SELECT - 1], SCENE_SHIP_SELECT);
  EXPECT_EQ(shipChoice, 1);
  EXPECT_EQ(shipType, 0);
  EXPECT_EQ(playerSpeedX, 2);
  EXPECT_EQ(selectFading, 1);
  EXPECT_EQ(selectFadeLevel, 5);
}

}  // namespace
