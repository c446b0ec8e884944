// shots.h -- every bullet in flight, the player's and the enemies': movement, shadows, drawing.
#pragma once

constexpr int SHOT_PLAYER = 0;
constexpr int SHOT_SPINNING = 1;
constexpr int SHOT_PLAIN = 2;

void MoveShots();
void DrawShotShadows();
void DrawShots();
