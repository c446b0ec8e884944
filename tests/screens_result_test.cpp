// screens_result_test.cpp -- the stage result: the glide to rest and the tally's timeline.
#include <gtest/gtest.h>

#include "game/screens/result.h"
#include "game/shell/game_state.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

// The boss's fall as the play scene leaves it, in the first play frame.
void EnterResult(double x, double y) {
  stageClear = 1;
  playerX = x;
  playerY = y;
  scene = SCENE_RESULT;
}
constexpr int RESULT_FROM = PLAY_FROM + 1;

struct GlideCase {
  const char* name;
  double x;
  double y;
  int tallyOn;  // the result frame, counted from 1, on which the ship rests and the tally starts
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class ResultGlide : public testing::TestWithParam<GlideCase> {};

TEST_P(ResultGlide, ShipRestsBeforeTheTallyStarts) {
  TraceCapture trace("SetBlend,BlitPicture,PrintTextF");
  ScriptKeys(ToPlay());
  const int tallyFrame = RESULT_FROM + GetParam().tallyOn - 1;
  std::vector<int> timer(tallyFrame + 1, -1);
  RunFrames(tallyFrame, [&](int frame) {
    if (frame == PLAY_FROM) EnterResult(GetParam().x, GetParam().y);
    timer[frame] = resultTimer;
  });
  // The ship's own drawing may blend too; the panel's calls are the ones to look for.
  auto panelAt = [](const std::vector<std::string>& calls) {
    for (size_t i = 0; i + 2 < calls.size(); ++i)
      if (calls[i] == "SetBlend 1 128" && calls[i + 1].rfind("BlitPicture 0 0 ", 0) == 0 &&
          calls[i + 2] == "SetBlend 0 255")
        return true;
    return false;
  };
  auto printed = [](const std::vector<std::string>& calls) {
    for (const std::string& call : calls)
      if (call.rfind("PrintTextF", 0) == 0) return true;
    return false;
  };
  for (int frame = RESULT_FROM; frame < tallyFrame; ++frame) {
    EXPECT_EQ(timer[frame], 0) << frame;
    EXPECT_FALSE(panelAt(trace.Frame(frame))) << frame;  // the ship alone on black
    EXPECT_FALSE(printed(trace.Frame(frame))) << frame;
  }
  EXPECT_EQ(timer[tallyFrame], 1);
  EXPECT_EQ(playerX, 160.0);
  EXPECT_EQ(playerY, 256.0);
  EXPECT_TRUE(panelAt(trace.Frame(tallyFrame)));
  EXPECT_TRUE(printed(trace.Frame(tallyFrame)));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ResultGlide,
    testing::Values(GlideCase{"AlreadyAtRest", 160.0, 256.0, 1},
                    GlideCase{"FromTheRightEdge", 288.0, 256.0, 128},
                    GlideCase{"BothAxesLongerOneCounts", 100.0, 300.0, 60},
                    GlideCase{"FromAboveLeft", 150.0, 200.0, 56},
                    GlideCase{"FractionAwayStillArrives", 162.5, 256.0, 3}),
    CaseName());

std::string Line(int y, const std::string& utf8) {
  return "PrintTextF 32 " + std::to_string(y) + " #ffffff \"" + TracedText(utf8) + "\"";
}

TEST(ResultTally, LinesAndValuesInTheirTimelineThenTitle) {
  TraceCapture trace("PrintTextF,BlitPictureRect");
  ScriptKeys(ToPlay());
  constexpr int LAST = RESULT_FROM + 330;
  std::vector<int> scenes(LAST + 2, -1);
  RunFrames(LAST + 1, [&](int frame) {
    if (frame == PLAY_FROM) {
      EnterResult(160.0, 256.0);
      lives = 3;
    }
    scenes[frame] = scene;
  });
  auto at = [&](int tallyFrame) {  // the texts of one tally frame, without the ship's drawing
    std::vector<std::string> texts;
    for (const std::string& call : trace.Frame(RESULT_FROM + tallyFrame - 1))
      if (call.rfind("PrintTextF", 0) == 0) texts.push_back(call);
    return texts;
  };
  const std::string lives0 = Line(32, "残機ボーナス : 0");
  const std::string lives300 = Line(32, "残機ボーナス : 300");
  const std::string boss0 = Line(64, "ボス破壊ボーナス : 0");
  const std::string boss5000 = Line(64, "ボス破壊ボーナス : 5000");
  const std::string total0 = Line(96, "合計 得点 : 0");
  const std::string total5300 = Line(96, "合計 得点 : 5300");
  using Lines = std::vector<std::string>;
  EXPECT_EQ(at(1), Lines{lives0});
  EXPECT_EQ(at(30), Lines{lives0});
  EXPECT_EQ(at(31), (Lines{lives0, boss0}));
  EXPECT_EQ(at(60), (Lines{lives0, boss0}));
  EXPECT_EQ(at(61), (Lines{lives0, boss0, total0}));
  EXPECT_EQ(at(91), (Lines{lives0, boss0, total0}));
  EXPECT_EQ(at(92), (Lines{lives300, boss0, total0}));
  EXPECT_EQ(at(121), (Lines{lives300, boss0, total0}));
  EXPECT_EQ(at(122), (Lines{lives300, boss5000, total0}));
  EXPECT_EQ(at(151), (Lines{lives300, boss5000, total0}));
  EXPECT_EQ(at(152), (Lines{lives300, boss5000, total5300}));
  EXPECT_EQ(at(331), (Lines{lives300, boss5000, total5300}));
  EXPECT_EQ(scenes[LAST - 1], SCENE_RESULT);
  EXPECT_EQ(scenes[LAST], SCENE_TITLE);
  // Back on the title the next frame, with a new game's state and the tally cleared.
  const std::vector<std::string> title = trace.Frame(LAST + 1);
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(title[0].rfind("BlitPictureRect 0 0 0 0 240 320 ", 0), 0u) << title[0];
  EXPECT_EQ(lives, 5);
  EXPECT_EQ(stageClear, 0);
  EXPECT_EQ(resultTimer, 0);
  EXPECT_EQ(livesBonus + bossBonus + resultTotal, 0);
}

TEST(ResultTally, NothingHappensUnlessTheStageIsClear) {
  ScriptKeys(ToPlay());
  RunFrames(RESULT_FROM + 10, [&](int frame) {
    if (frame == PLAY_FROM) {
      EnterResult(200.0, 256.0);
      stageClear = 0;
    }
  });
  EXPECT_EQ(scene, SCENE_RESULT);
  EXPECT_EQ(playerX, 200.0);
  EXPECT_EQ(resultTimer, 0);
}

// A second tally in one run starts from zeros again rather than showing the last one's numbers.
TEST(ResultTally, SecondTallyShowsZerosUntilFilledIn) {
  TraceCapture trace("PrintTextF");
  ScriptKeys(ToPlay());
  constexpr int SECOND = RESULT_FROM + 331 + 1;  // one title frame, then the second result
  RunFrames(SECOND + 30, [&](int frame) {
    if (frame == PLAY_FROM || frame == SECOND - 1) EnterResult(160.0, 256.0);
  });
  const std::vector<std::string> lines = trace.Frame(SECOND + 30);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Line(32, "残機ボーナス : 0"));
  EXPECT_EQ(lines[1], Line(64, "ボス破壊ボーナス : 0"));
}

}  // namespace
