// hud.cpp -- the score line and the lives display.
#include "hud.h"

#include "../platform/platform.h"
#include "game_state.h"

void DrawScore() { PrintTextF(70, 0, MakeColor(255, 255, 255), "POINT:%012d", score); }

void DrawLives() {
  BlitPictureRect(0, 0, 0, 0, 32, 32, imgLives, 1, 0);
  PrintTextF(37, 10, MakeColor(255, 255, 255), "%d", lives);
}
