// view.h -- the view onto the map: drawing the visible chips, releasing enemies, scrolling.
#pragma once

constexpr int SCROLL_Y_START = 4480;  // map height 4800 less the 320-pixel screen

void DrawMap();
void DrawChip(int chip, int x, int y);
void UpdateStage();
