// stage_flow_test.cpp -- the whole climb of a game: banner, top of the map, warning, siren, boss.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "game/actors/objects.h"
#include "game/actors/player.h"
#include "game/shell/main_loop.h"
#include "game/stage/stage_flow.h"
#include "game/stage/view.h"
#include "platform/frame_observer.h"
#include "stage_harness.h"

using namespace stage_test;

namespace {

// Gives one entry for each matching call, so two calls in a frame list that frame twice. Comparing
// with Span therefore also proves one call per frame. An empty argsPart matches every call of the
// operation.
std::vector<int> FramesOf(const std::vector<Call>& calls, const std::string& op,
                          const std::string& argsPart) {
  std::vector<int> frames;
  for (const Call& call : calls)
    if (call.op == op && call.args.find(argsPart) != std::string::npos)
      frames.push_back(call.frame);
  return frames;
}

// Both ends are included, and the list is empty when last is below first.
std::vector<int> Span(int first, int last) {
  std::vector<int> frames;
  for (int f = first; f <= last; ++f) frames.push_back(f);
  return frames;
}

}  // namespace

TEST(StageFlow, TimelineOfAGameFromBottomToBoss) {
  ScratchDir dir;
  StartPlay();
  TraceCapture trace("PrintText,PrintTextF,PlayClip,StopClip,SetTextSize");
  // One frame past the boss's arrival at 4601, so the checks also cover the frame after it.
  constexpr int FRAMES = 4602;
  std::map<int, int> scrollAfter, warningAfter, bossActiveAfter;
  for (int n = 1; n <= FRAMES; ++n) {
    ASSERT_EQ(RunPlayFrame(), n);
    scrollAfter[n] = scrollY;
    warningAfter[n] = warningTimer;
    bossActiveAfter[n] = bosses[0].active;
    // The boss is read in the very frame it appears, before later frames can change its place or
    // strength.
    if (n == 4601) {
      EXPECT_EQ(bosses[0].x, 120.0);
      EXPECT_EQ(bosses[0].y, -120.0);
      EXPECT_EQ(bosses[0].w, 160);
      EXPECT_EQ(bosses[0].h, 120);
      EXPECT_EQ(bosses[0].hp, 30000);
    }
  }
  // The climb: 4480 after reset, one pixel a frame, then resting at -1.
  EXPECT_EQ(scrollAfter[1], 4479);
  EXPECT_EQ(scrollAfter[4480], 0);
  EXPECT_EQ(scrollAfter[4481], -1);
  EXPECT_EQ(scrollAfter[4482], -1);
  EXPECT_EQ(scrollAfter[FRAMES], -1);
  // The frame that reaches -1 does not count yet: the warning starts one frame later, at 4482, and
  // so stands at 119 in frame 4600. The next step brings the boss.
  EXPECT_EQ(warningAfter[4481], 0);
  EXPECT_EQ(warningAfter[4482], 1);
  EXPECT_EQ(warningAfter[4600], 119);
  EXPECT_EQ(bossActiveAfter[4600], 0);
  EXPECT_EQ(bossActiveAfter[4601], 1);

  const std::vector<Call> calls = trace.Calls();
  EXPECT_EQ(FramesOf(calls, "PrintTextF", "\"stage1\""), Span(2, 160));
  for (const Call& call : calls) {
    if (call.args.find("\"stage1\"") == std::string::npos) continue;
    EXPECT_EQ(call.args, "90 160 #ffffff \"stage1\"");
  }
  // These are 119 frames, the same as the timer's values 1 to 119. The siren starts once with the
  // first of them, while StopClip is called again in every frame from the boss's arrival on.
  EXPECT_EQ(FramesOf(calls, "PrintText", "\"WARNING\""), Span(4482, 4600));
  EXPECT_EQ(FramesOf(calls, "PlayClip", " 3 1"), std::vector<int>{4482});
  EXPECT_EQ(FramesOf(calls, "StopClip", ""), Span(4601, FRAMES));

  // The red runs 30 .. 240 then 0 (a black ninth frame); text size 30 only around the warning.
  std::vector<std::string> warningCalls;
  for (const Call& call : calls)
    if (call.frame >= 4482 && call.frame <= 4491 &&
        (call.op == "SetTextSize" || call.op == "PrintText"))
      warningCalls.push_back(call.op + " " + call.args);
  // Ten frames, 4482 to 4491: one full cycle of nine reds and the first of the next, which shows
  // that it starts over at 30.
  const std::vector<std::string> expected = {
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #1e0000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #3c0000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #5a0000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #780000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #960000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #b40000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #d20000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #f00000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #000000 #000000", "SetTextSize 16",
      "SetTextSize 30", "PrintText 72 160 \"WARNING\" #1e0000 #000000", "SetTextSize 16",
  };
  EXPECT_EQ(warningCalls, expected);
}

TEST(StageFlow, WarningRedAndTheSirenAcrossTwoGames) {
  ScratchDir dir;
  StartPlay();
  TraceCapture trace("PrintText,PlayClip");
  scrollY = -1;  // at the top already
  for (int n = 0; n < 5; ++n) RunPlayFrame();
  // Five warning frames at 30 each.
  EXPECT_EQ(warningRed, 150);
  ResetGame();
  scene = SCENE_PLAY;
  scrollY = -1;
  const int next = RunPlayFrame();
  RunPlayFrame();
  const std::vector<Call> calls = trace.Calls();
  // ResetGame lets the siren sound again, so it plays in the first warning frame of each game. The
  // red is carried over: the second game starts at 150 + 30 = 180, which is b4, instead of at 30.
  EXPECT_EQ(FramesOf(calls, "PlayClip", " 3 1"), (std::vector<int>{1, next}));
  EXPECT_EQ(FramesOf(calls, "PrintText", "#b40000"), std::vector<int>{next});
}

TEST(StageFlow, LastLifeLostDuringTheWarningStopsTheSiren) {
  ScratchDir dir;
  StartPlay();
  TraceCapture trace("PlayClip,StopClip");
  scrollY = -1;
  lives = 0;
  playerDown = 1;
  int frame = 0;
  while (scene == SCENE_PLAY && frame < 100) frame = RunPlayFrame();
  EXPECT_EQ(scene, SCENE_GAME_OVER);
  // The timer counts from the first frame here because the view starts at the top. At 61 it is
  // well short of the 120 that brings the boss, so the single StopClip comes from the end of the
  // game.
  EXPECT_EQ(frame, 61);
  EXPECT_EQ(warningTimer, 61);  // the warning was still running
  const std::vector<Call> calls = trace.Calls();
  EXPECT_EQ(FramesOf(calls, "PlayClip", " 3 1"), std::vector<int>{1});
  ASSERT_EQ(FramesOf(calls, "StopClip", ""), std::vector<int>{61});
  EXPECT_EQ(FramesOf(calls, "StopClip", "").size(), 1u);
}

TEST(StageFlow, BannerAndClimbThroughTheMainLoop) {
  ScratchDir dir;
  TraceCapture trace("PrintTextF");
  std::map<int, int> scrollAfter;
  // The first pass shows the title; the hook then enters play, as the sortie would.
  HeadlessSetFrameHook([&scrollAfter](int frame, const uint32_t*) {
    if (frame == 1) scene = SCENE_PLAY;
    scrollAfter[frame] = scrollY;
  });
  // Has to be set before RunGame, which would otherwise have nothing here to end it. Of the 170
  // passes 169 are play, so the view climbs 169 pixels.
  SetFrameLimit(170);
  EXPECT_EQ(RunGame(), 0);
  std::vector<int> bannerPlayFrames;
  for (int frame : FramesOf(trace.Calls(), "PrintTextF", "\"stage1\""))
    bannerPlayFrames.push_back(frame - 1);
  EXPECT_EQ(bannerPlayFrames, Span(2, 160));
  EXPECT_EQ(scrollAfter[1], 4480);
  EXPECT_EQ(scrollAfter[2], 4479);
  EXPECT_EQ(scrollAfter[170], 4480 - 169);
}

TEST(StageFlow, BossStretchThatOutlastsTheCounterShowsNoWarningAgain) {
  ScratchDir dir;
  StartPlay();
  TraceCapture trace("PrintText,StopClip");
  // A boss fight left running for ages: the count of top-of-map steps stays at its ceiling.
  scrollY = -1;
  sirenStarted = 1;
  // The first step reaches the ceiling and the other two must leave it there. Counting on would
  // overflow the int, and a value that became small or negative could bring the warning back.
  warningTimer = INT_MAX - 1;
  for (int n = 0; n < 3; ++n) RunPlayFrame();
  EXPECT_EQ(warningTimer, INT_MAX);
  const std::vector<Call> calls = trace.Calls();
  EXPECT_TRUE(FramesOf(calls, "PrintText", "\"WARNING\"").empty());
  EXPECT_EQ(FramesOf(calls, "StopClip", ""), Span(1, 3));
  EXPECT_EQ(bosses[0].active, 1);
}
