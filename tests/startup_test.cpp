// startup_test.cpp -- start-up, the exit statuses, the library's lifecycle, ResetGame and the HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "backends/headless/headless.h"
#include "game/actors/boss.h"
#include "game/actors/enemies.h"
#include "game/actors/objects.h"
#include "game/actors/player.h"
#include "game/shell/game_state.h"
#include "game/shell/hud.h"
#include "game/shell/main_loop.h"
#include "game/stage/stage_flow.h"
#include "platform/platform.h"
#include "platform/trace.h"

// Runs the game on the headless backend, or calls the library, ResetGame and the HUD directly, and
// checks exit statuses, global state and the traced calls. The trace tests share one pattern:
// open_memstream supplies a growing buffer, TraceStart writes into it, and TraceStop and fclose
// come before the text is read and freed. The reset test fills the game's global variables with
// unusual values first, because a value that is already right would not show whether ResetGame
// sets it.
TEST(Startup, EscapeHeldEndsBeforeTheFirstFrameWithStatusZero) {
  HeadlessSetKeyboard([](int, int scanCode) { return scanCode == 1; });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(scene, SCENE_TITLE);
  EXPECT_EQ(lives, 5);
  EXPECT_EQ(scrollY, 4480);
}

TEST(Startup, NoDisplayReturnsMinusOne) {
  HeadlessSetOpenFails(true);
  EXPECT_EQ(RunGame(), -1);
}

// The start-up calls are traced as frame 0, the caption as a JSON string in UTF-8; a failed
// LibInit ends the run there: nothing drawn, nothing loaded, no LibEnd.
TEST(Startup, FailedLibInitTracesStartUpOnly) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  TraceStart(out, nullptr);
  HeadlessSetOpenFails(true);
  // The caption is passed in CP932, where the bytes 83 66 are デ. It is set before RunGame, so its
  // line also shows that calls ahead of LibInit are traced.
  SetCaption("say \"hi\" \x83\x66");
  EXPECT_EQ(RunGame(), -1);
  TraceStop();
  fclose(out);
  EXPECT_EQ(std::string(buffer, size),
            "0 SetCaption \"say \\\"hi\\\" デ\"\n"
            "0 ChangeWindowMode 1\n"
            "0 SetupScreen 240 320 32 60\n"
            "0 SetCaption \"Varnox\"\n"
            "0 LibInit\n");
  free(buffer);
}

// After LibEnd every operation does nothing, ProcessMessage reports the end, a second LibEnd too.
TEST(Startup, AfterLibEndEverythingIsANoOp) {
  ASSERT_EQ(LibInit(), 0);
  ASSERT_EQ(ProcessMessage(), 0);
  ASSERT_EQ(LibEnd(), 0);
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  // Tracing starts only after LibEnd, so the buffer can hold nothing but calls made on the ended
  // library. It must stay empty: such calls are not even traced.
  TraceStart(out, nullptr);
  EXPECT_NE(ProcessMessage(), 0);
  EXPECT_NE(ProcessMessage(), 0);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
  // An ended library does not start again: the same call gave 0 above.
  EXPECT_EQ(LibInit(), -1);
  ClearBackBuffer();
  SelectBackBuffer(-2);
  PresentFrame();
  SetCaption("Varnox");
  EXPECT_EQ(LibEnd(), 0);
  TraceStop();
  fclose(out);
  EXPECT_EQ(std::string(buffer, size), "");
  free(buffer);
}

namespace {

// Every value a finished game can leave behind, so a reset shows what it puts back and what not.
void DirtyEverything() {
  scene = SCENE_PLAY;
  stageNo = 3;
  score = 4200;
  lives = -1;
  playerX = 300.5;
  playerY = 1.5;
  playerW = playerH = 7;
  playerSpeedX = playerSpeedY = 4;
  playerBank = -12;
  shipType = 1;
  playerDown = bossDown = stageClear = sirenStarted = 1;
  warningTimer = 500;
  scrollX = 80;
  scrollY = -1;
  invincible = 1;
  invincibleTimer = 33;
  fireCooldown = -7;
  spreadAngleRight = 80;
  downTimer = 12;
  turretBurstCount = 2;
  bossAttackToggle = 1;
  bossDownTimer = 9;
  warningRed = 60;
  // Clearing the slot first also sets speed to 0, so the 10 expected later must come from
  // ResetGame.
  shots[5] = {};
  shots[5].active = 1;
  shots[5].w = shots[5].h = 5;
  shots[5].kind = 1;
  shots[5].angle = 45;
  shots[5].work[0] = 100;
  enemies[3].active = 1;
  enemies[3].hp = 4;
  enemies[3].work[2] = 7;
  explosions[1].active = 1;
  explosions[1].work[2] = 6;
  bosses[0].active = 1;
  bosses[0].hp = 5;
  bosses[0].work[3] = 9;
  sparks[2].active = 1;
  sparks[2].work[0] = 4;
}

}  // namespace

TEST(Startup, ResetGameStartsANewGameAndCarriesTheRestOver) {
  LibInit();
  ResetGame();
  DirtyEverything();
  ResetGame();
  // Each pair is the value found and the value expected, copied right after the reset. playerX and
  // playerY are doubles, which an int table in braces does not accept, so they are checked apart.
  const int resetInts[][2] = {
      {scene, SCENE_TITLE}, {stageNo, 1}, {score, 0}, {lives, 5}, {playerW, 32}, {playerH, 32},
      {playerSpeedX, 2}, {playerSpeedY, 2}, {playerBank, 0}, {shipType, 0}, {playerDown, 0},
      {bossDown, 0}, {stageClear, 0}, {sirenStarted, 0}, {warningTimer, 0}, {scrollX, 0},
      {scrollY, 4480}, {shots[5].active, 0}, {shots[5].w, 10}, {shots[5].h, 10},
      {shots[5].kind, 0}, {shots[5].speed, 10}, {shots[5].angle, 0}, {enemies[3].active, 0},
      {explosions[1].active, 0}, {bosses[0].active, 0}, {bosses[0].work[3], 0}};
  for (size_t i = 0; i < std::size(resetInts); ++i)
    EXPECT_EQ(resetInts[i][0], resetInts[i][1]) << "reset value " << i;
  EXPECT_EQ(playerX, 128.0);
  EXPECT_EQ(playerY, 256.0);
  // Switching a slot off does not clear it: enemies[3] is inactive after the reset but still has
  // hp 4 and its work value. Bosses are mixed, with work[3] cleared and hp kept, and a spark even
  // stays active. Code that takes a slot can't count on zeros in it.
  const int keptInts[][2] = {
      {invincible, 1}, {invincibleTimer, 33}, {fireCooldown, -7}, {spreadAngleRight, 80},
      {downTimer, 12}, {turretBurstCount, 2}, {bossAttackToggle, 1}, {bossDownTimer, 9},
      {warningRed, 60}, {shots[5].work[0], 100}, {enemies[3].hp, 4}, {enemies[3].work[2], 7},
      {explosions[1].work[2], 6}, {bosses[0].hp, 5}, {sparks[2].active, 1}, {sparks[2].work[0], 4}};
  for (size_t i = 0; i < std::size(keptInts); ++i)
    EXPECT_EQ(keptInts[i][0], keptInts[i][1]) << "carried value " << i;
}

TEST(Startup, HudShowsTwelveDigitsOfScoreAndTheLivesIcon) {
  LibInit();
  ResetGame();
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  // Only these two operations are recorded, so the exact match below covers the drawing alone.
  TraceStart(out, "BlitPictureRect,PrintTextF");
  DrawScore();
  DrawLives();
  TraceStop();
  fclose(out);
  // ResetGame left score 0, padded here to twelve digits, and lives 5. The text can be compared as
  // a C string because open_memstream keeps a null byte behind it.
  EXPECT_STREQ(text,
               "0 PrintTextF 70 0 #ffffff \"POINT:000000000000\"\n"
               "0 BlitPictureRect 0 0 0 0 32 32 ./data/zanki.png 1 0\n"
               "0 PrintTextF 37 10 #ffffff \"5\"\n");
  free(text);
}
