// hud.cpp -- the score line and the lives display.
#include "hud.h"

#include "game_state.h"
#include "platform/platform.h"

namespace {
constexpr int SCORE_X = 70;
constexpr int SCORE_Y = 0;
constexpr int LIVES_ICON_SIZE = 32;  // the top-left square of the lives picture
constexpr int LIVES_TEXT_X = 37;
constexpr int LIVES_TEXT_Y = 10;
}  // namespace

void DrawScore() { PrintTextF(SCORE_X, SCORE_Y, MakeColor(255, 255, 255), "POINT:%012d", score); }

void DrawLives() {
  BlitPictureRect(0, 0, 0, 0, LIVES_ICON_SIZE, LIVES_ICON_SIZE, imgLives, 1, 0);
  PrintTextF(LIVES_TEXT_X, LIVES_TEXT_Y, MakeColor(255, 255, 255), "%d", lives);
}
