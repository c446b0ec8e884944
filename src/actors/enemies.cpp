// enemies.cpp -- the enemies' patterns, volleys, turret bursts, bodies and shadows.
#include "enemies.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "objects.h"

int turretBurstCount = 0;

void UpdateEnemies() {}
void DrawEnemyShadows() {}
void DrawEnemies() {}
