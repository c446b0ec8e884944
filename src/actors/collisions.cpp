// collisions.cpp -- the three hit tests of a play frame.
#include "collisions.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "../stage/map.h"
#include "objects.h"

void HitEnemies() {}
void HitPlayer() {}
void HitBoss() {}
