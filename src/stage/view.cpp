// view.cpp -- the map view: chips, spawns and the scroll.
#include "view.h"

#include "../actors/objects.h"
#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "map.h"
#include "stage_flow.h"

void DrawMap() {}
void DrawChip(int, int, int) {}
void UpdateStage() {}
