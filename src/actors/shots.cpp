// shots.cpp -- shots: straight flight, field bounds, turning pictures and shadows.
#include "shots.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "objects.h"

void MoveShots() {}
void DrawShotShadows() {}
void DrawShots() {}
