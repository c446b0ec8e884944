// effects.cpp -- explosion animations and flying spark pixels.
#include "effects.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "objects.h"

void MoveSparks() {}
void DrawSparks() {}
void DrawExplosions() {}
