// result.cpp -- the stage result tally.
#include "result.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"

int resultTimer = 0;
int livesBonus = 0;
int bossBonus = 0;
int resultTotal = 0;

void UpdateResult() {}
