// view.h -- the view onto the map: drawing the visible chips, releasing enemies, scrolling.
#pragma once


void DrawMap();
void DrawChip(int chip, int x, int y);
void UpdateStage();
