// effects.h -- explosions and hit sparks.
#pragma once

void MoveSparks();
void DrawSparks();
void DrawExplosions();  // also advances each explosion's animation
