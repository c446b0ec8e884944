// hud.h -- the score line and the lives display.
#pragma once

void DrawScore();
void DrawLives();
