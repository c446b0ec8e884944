// map.cpp -- reading the map layers and cutting the chip sheet.
#include "map.h"

#include "../platform/platform.h"

MapCell stageMap[MAP_COLS][MAP_ROWS];
int chipImages[CHIP_COUNT];

void LoadMap() {}
