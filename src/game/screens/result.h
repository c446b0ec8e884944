// result.h -- the stage result: the ship's glide and the bonus tally.
#pragma once

extern int resultTimer;
extern int livesBonus;
extern int bossBonus;
extern int resultTotal;

void UpdateResult();
