// boss.cpp -- the boss's phase machine, its two attacks and its destruction sequence.
#include "boss.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "objects.h"

int bossAttackToggle = 0;
int bossDownTimer = 0;
int bossBlastCounter = 0;

void UpdateBoss() {}
void DrawBoss() {}
void BossDownSequence() {}
