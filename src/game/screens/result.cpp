// result.cpp -- the stage result tally.
//
// The ship first glides one pixel a frame on each axis to its resting point; only then does the
// tally run: the panel and the lines appear at fixed frames, the values are filled in later, and
// after the last frame the game is reset to the title. The values are cleared with the timer, so
// every tally shows zeros until they are filled in, as the first one does.
#include "result.h"

#include "game/shell/game_state.h"
#include "platform/platform.h"

int resultTimer = 0;
int livesBonus = 0;
int bossBonus = 0;
int resultTotal = 0;

namespace {
constexpr double REST_X = 160.0;
constexpr double REST_Y = 256.0;
constexpr int PANEL_ALPHA = 128;  // half strength
constexpr int ALPHA_OPAQUE = 255;

constexpr int TEXT_X = 32;
constexpr int LINE_TOP = 32;
constexpr int LINE_HEIGHT = 32;
constexpr int SECOND_LINE_AFTER = 30;
constexpr int THIRD_LINE_AFTER = 60;
constexpr int LIVES_BONUS_AFTER = 90;
constexpr int BOSS_BONUS_AFTER = 120;
constexpr int TOTAL_AFTER = 150;
constexpr int TALLY_END_AFTER = 330;

constexpr int POINTS_PER_LIFE = 100;
constexpr int BOSS_BONUS = 5000;

// "残機ボーナス : %d" (lives bonus), code page 932.
const char LIVES_BONUS_TEXT[] =
    "\x8e\x63\x8b\x40\x83\x7b\x81\x5b\x83\x69\x83\x58\x20\x3a\x20\x25\x64";
// "ボス破壊ボーナス : %d" (boss destruction bonus), code page 932.
const char BOSS_BONUS_TEXT[] =
    "\x83\x7b\x83\x58\x94\x6a\x89\xf3\x83\x7b\x81\x5b\x83\x69\x83\x58\x20\x3a\x20\x25\x64";
// "合計 得点 : %d" (total score), code page 932.
const char TOTAL_TEXT[] = "\x8d\x87\x8c\x76\x20\x93\xbe\x93\x5f\x20\x3a\x20\x25\x64";

// One pixel a frame toward rest. The last step lands exactly on it, also from a fraction away, so
// the tally always comes.
void GlideAxis(double& position, double rest) {
  if (position < rest - 1)
    position += 1;
  else if (position > rest + 1)
    position -= 1;
  else
    position = rest;
}

void EndTally() {
  resultTimer = 0;
  livesBonus = 0;
  bossBonus = 0;
  resultTotal = 0;
  stageClear = 0;
  ResetGame();
  scene = SCENE_TITLE;
}

void TallyFrame() {
  ++resultTimer;
  SetBlend(1, PANEL_ALPHA);
  BlitPicture(0, 0, imgResultBack, 1);
  SetBlend(0, ALPHA_OPAQUE);

  const unsigned white = MakeColor(255, 255, 255);
  PrintTextF(TEXT_X, LINE_TOP, white, LIVES_BONUS_TEXT, livesBonus);
  if (resultTimer > SECOND_LINE_AFTER)
    PrintTextF(TEXT_X, LINE_TOP + LINE_HEIGHT, white, BOSS_BONUS_TEXT, bossBonus);
  if (resultTimer > THIRD_LINE_AFTER)
    PrintTextF(TEXT_X, LINE_TOP + 2 * LINE_HEIGHT, white, TOTAL_TEXT, resultTotal);

  if (resultTimer > LIVES_BONUS_AFTER) livesBonus = lives * POINTS_PER_LIFE;
  if (resultTimer > BOSS_BONUS_AFTER) bossBonus = BOSS_BONUS;
  if (resultTimer > TOTAL_AFTER) resultTotal = livesBonus + bossBonus;
  if (resultTimer > TALLY_END_AFTER) EndTally();
}
}  // namespace

void UpdateResult() {
  if (stageClear != 1) return;
  GlideAxis(playerX, REST_X);
  GlideAxis(playerY, REST_Y);
  if (playerX != REST_X || playerY != REST_Y) return;
  TallyFrame();
}
