// effects_test.cpp -- spark flight and lifetime, explosion animation and lifetime, drawing offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor_test_support.h"
#include "game/actors/effects.h"
#include "game/actors/objects.h"
#include "game/shell/game_state.h"

using namespace actor_test;

namespace {

// Each test plants effects in the pools, runs the real move and draw functions, and compares the
// drawing calls caught by TraceCapture as text. A scrollX of 0 makes the drawn coordinates equal
// the field coordinates, so only the view test has to set it.
class Effects : public testing::Test {
 protected:
  void SetUp() override {
    StartActorTest();
    scrollX = 0;
  }

  // Writes the fields directly because SpawnSpark takes angle, speed and life from rand(), which
  // would leave no fixed path to compare.
  static GameObject& PlaceSpark(int slot, double x, double y, int angle, int speed, int life) {
    GameObject& s = sparks[slot];
    s.active = 1;
    s.x = x;
    s.y = y;
    s.angle = angle;
    s.speed = speed;
    s.work[0] = life;
    return s;
  }

  // Plays the frames a spark sees after its creation: drawn at once, then move and draw each frame.
  static std::vector<std::string> SparkFrames(int maxFrames) {
    TraceCapture trace("PlotPixel");
    DrawSparks();
    for (int frame = 0; frame < maxFrames; ++frame) {
      MoveSparks();
      DrawSparks();
    }
    return trace.Take();
  }
};

}  // namespace

// The draw before the first move accounts for the extra one. Life 0 is drawn at x 10 and freed by
// the first move; life 1 is drawn at 10 and 11 and freed by the second.
TEST_F(Effects, SparkWithLifeLIsDrawnLPlusOneTimes) {
  for (int life : {0, 1, 29}) {
    SCOPED_TRACE(life);
    // The cases share one test body and the framework runs SetUp only once for it, so each case
    // resets the state itself.
    SetUp();
    PlaceSpark(0, 10.0, 300.0, 0, 1, life);
    const std::vector<std::string> drawn = SparkFrames(40);
    ASSERT_EQ(int(drawn.size()), life + 1);
    EXPECT_EQ(drawn.front(), "PlotPixel 10 300 #ffffff");
    EXPECT_EQ(drawn.back(), "PlotPixel " + std::to_string(10 + life) + " 300 #ffffff");
    EXPECT_EQ(sparks[0].active, 0);
  }
}

TEST_F(Effects, SparksFlyAlongTheirAngleAndDrawTruncated) {
  // 0.0174532925 falls just short of pi / 180, so the axis angles leave a sliver that truncation
  // turns into a whole pixel toward zero.
  struct Case {
    // At angle 180 the sine is a hair above zero, so y drops just under 50 and is drawn as 49 from
    // the first move on.
    int angle, speed;
    std::vector<std::string> pixels;
  } const cases[] = {
      {0, 3, {"100 50", "103 50", "106 50", "109 50"}},
      {90, 1, {"100 50", "100 49", "100 48", "100 47"}},
      {180, 2, {"100 50", "98 49", "96 49", "94 49"}},
      {270, 4, {"100 50", "99 54", "99 58", "99 62"}},
      {45, 10, {"100 50", "107 42", "114 35", "121 28"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    SetUp();
    PlaceSpark(0, 100.0, 50.0, c.angle, c.speed, 3);
    std::vector<std::string> expected;
    for (const std::string& p : c.pixels) expected.push_back("PlotPixel " + p + " #ffffff");
    EXPECT_EQ(SparkFrames(3), expected);
  }
}

TEST_F(Effects, ExplosionShowsTwelvePicturesForHoldPlusOneFramesEach) {
  for (int hold : {5, 0}) {
    SCOPED_TRACE(hold);
    SetUp();
    SpawnExplosion(40.0, 60.0, hold);
    TraceCapture trace("BlitPictureRect");
    int drawings = 0;
    // DrawExplosions also advances the animation, so no move call is needed. The cap of 200 ends
    // the loop if a slot is never freed; the longest case needs 72 drawings.
    while (explosions[0].active == 1 && drawings < 200) {
      DrawExplosions();
      ++drawings;
    }
    const std::vector<std::string> lines = trace.Take();
    ASSERT_EQ(drawings, 12 * (hold + 1));
    ASSERT_EQ(int(lines.size()), drawings);
    for (int i = 0; i < drawings; ++i) {
      // With hold 5, drawings 0 to 5 show picture 0 and drawing 6 moves on to picture 1, cut from
      // x 80 of the sheet.
      const int picture = i / (hold + 1);
      EXPECT_EQ(lines[i], "BlitPictureRect 40 60 " + std::to_string(80 * picture) + " 0 80 80 0 1 0")
          << "drawing " << i + 1;
    }
    // SpawnExplosion does not write work[2], so the ending animation must leave it at 0 for the
    // slot's next explosion.
    EXPECT_EQ(explosions[0].work[2], 0);

    SpawnExplosion(0.0, 0.0, hold);  // the freed slot, starting again at the first picture
    DrawExplosions();
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"BlitPictureRect 0 0 0 0 80 80 0 1 0"});
  }
}

TEST_F(Effects, EffectsAreDrawnRelativeToTheView) {
  scrollX = 80;
  SpawnExplosion(100.0, 10.0, 5);
  // The fractions show that truncation applies after scrolling too: 100.9 - 80 = 20.9 is drawn at
  // 20, and 30.5 at 30.
  PlaceSpark(0, 100.9, 30.5, 0, 1, 5);
  TraceCapture trace("BlitPictureRect,PlotPixel");
  DrawSparks();
  DrawExplosions();
  EXPECT_EQ(trace.Take(), (std::vector<std::string>{"PlotPixel 20 30 #ffffff",
                                                    "BlitPictureRect 20 10 0 0 80 80 0 1 0"}));
}

TEST_F(Effects, EachEffectInItsOwnSlotInIndexOrder) {
  for (int i = 0; i < 3; ++i) SpawnExplosion(10.0 * i, 0.0, 5);
  explosions[1].active = 0;
  // Lands in freed slot 1, so it is drawn second although it was spawned last.
  SpawnExplosion(99.0, 0.0, 5);
  TraceCapture trace("BlitPictureRect");
  DrawExplosions();
  const std::vector<std::string> lines = trace.Take();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "BlitPictureRect 99 0 0 0 80 80 0 1 0");
}
