// collisions.h -- shots against enemies, the ship and the boss; scoring and craters.
#pragma once

void HitEnemies();
void HitPlayer();
void HitBoss();
