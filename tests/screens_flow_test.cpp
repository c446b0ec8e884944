// screens_flow_test.cpp -- whole runs through the screens: a game from the title to game over and
// straight into the next game, and a visit to the sound test before ending from the title.
#include <gtest/gtest.h>

#include "game/screens/game_over.h"
#include "game/shell/game_state.h"
#include "platform/sound.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

// The losing of the last life as the play scene leaves it.
void LoseLastLife() {
  lives = -1;
  invincible = 1;
  scene = SCENE_GAME_OVER;
}

TEST(ScreenFlow, TitleShipOneSortiePlayGameOverPlay) {
  // Title confirm 2; ship select: Right 4, confirm 5, fade to 56; sortie from 57, ends by the
  // ship leaving the top in its frame 142 (198); play from 199 with Z held; the last life lost
  // after 200; game over from 201; Z released in 211, pressed again in 215.
  constexpr int PLAY = 199;
  constexpr int LOST = 200;
  constexpr int RESTART = 215;
  TraceCapture trace("PrintTextF");
  ScriptKeys({Tap(2, KEY_Z), Tap(4, KEY_RIGHT), Tap(5, KEY_Z), {PLAY, 210, KEY_Z},
              {RESTART, RESTART + 3, KEY_Z}});
  std::vector<int> scenes(RESTART + 4, -1);
  int shipInPlay = -1, speedInPlay = -1;
  RunFrames(RESTART + 3, [&](int frame) {
    scenes[frame] = scene;
    if (frame == PLAY) {
      shipInPlay = shipType;
      speedInPlay = playerSpeedX;
    }
    if (frame == LOST) LoseLastLife();
  });
  EXPECT_EQ(scenes[56], SCENE_SORTIE);
  EXPECT_EQ(scenes[197], SCENE_SORTIE);
  EXPECT_EQ(scenes[198], SCENE_PLAY);
  EXPECT_EQ(shipInPlay, 1);
  EXPECT_EQ(speedInPlay, 4);
  for (int frame = LOST + 1; frame < RESTART; ++frame) EXPECT_EQ(scenes[frame], SCENE_GAME_OVER);
  EXPECT_EQ(trace.Frame(LOST + 1),
            std::vector<std::string>{"PrintTextF 0 160 #ffffff \"GameOver\""});
  // The fresh press resets the game and enters play in the same frame, with ship 0, a full set
  // of lives, and the invulnerability the lost life left.
  EXPECT_EQ(scenes[RESTART], SCENE_PLAY);
  EXPECT_EQ(scenes[RESTART + 3], SCENE_PLAY);
  EXPECT_EQ(shipType, 0);
  EXPECT_EQ(playerSpeedX, 2);
  EXPECT_EQ(playerSpeedY, 2);
  EXPECT_EQ(lives, 5);
  EXPECT_EQ(invincible, 1);
  EXPECT_EQ(gameOverConfirmLatch, 1);
}

TEST(ScreenFlow, GameOverIgnoresAConfirmHeldFromPlay) {
  ScriptKeys(ToPlay() + std::vector<KeyHold>{{PLAY_FROM, PLAY_FROM + 40, KEY_SPACE}});
  int lastScene = -1;
  RunFrames(PLAY_FROM + 40, [&](int frame) {
    if (frame == PLAY_FROM) LoseLastLife();
    lastScene = scene;
  });
  EXPECT_EQ(lastScene, SCENE_GAME_OVER);
  EXPECT_EQ(lives, -1);
}

TEST(ScreenFlow, SoundTestTuneEffectsBackThenEnd) {
  // Title: Down 2, confirm 3. Sound test from 4: tune 5; Down 6; effects 0 to 2 in 7, 9, 11 with
  // Right in 8 and 10; Down 12 to BACK, confirm 13. Title from 14 on item 1: Down 16 to item 2,
  // confirm 18 ends the program.
  TraceCapture trace("PlayMidiFile,PlayClip,StopMidiFile,StopClip,LibEnd,PresentFrame");
  ScriptKeys({Tap(2, KEY_DOWN), Tap(3, KEY_Z), Tap(5, KEY_Z), Tap(6, KEY_DOWN), Tap(7, KEY_Z),
              Tap(8, KEY_RIGHT), Tap(9, KEY_Z), Tap(10, KEY_RIGHT), Tap(11, KEY_Z),
              Tap(12, KEY_DOWN), Tap(13, KEY_SPACE), Tap(16, KEY_DOWN), Tap(18, KEY_Z)});
  int lastPresented = 0;
  EXPECT_EQ(RunFrames(100, [&](int frame) { lastPresented = frame; }), 0);
  EXPECT_EQ(lastPresented, 17);
  std::vector<std::string> calls;
  for (const std::string& line : trace.Lines())
    if (line.find("PresentFrame") == std::string::npos) calls.push_back(line);
  auto clip = [](const char* frame, int effect) {
    return std::string(frame) + " PlayClip " + SoundName(seHandles[effect]) + " 1 1";
  };
  std::vector<std::string> expected = {"5 PlayMidiFile ./data/dadada.mid 1", clip("7", 0),
                                       clip("9", 1), clip("11", 2), "13 StopMidiFile"};
  for (int handle : seHandles) expected.push_back(std::string("13 StopClip ") + SoundName(handle));
  expected.push_back("18 LibEnd");
  EXPECT_EQ(calls, expected);
}

}  // namespace
