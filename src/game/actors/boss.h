// boss.h -- the sky ship at the top of the map: phases, attacks, drawing, destruction.
#pragma once

// Phases, held in work[0] of the boss record.
constexpr int BOSS_ENTER = 0;
constexpr int BOSS_RISE = 1;
constexpr int BOSS_DESCEND = 2;
constexpr int BOSS_SPREAD = 3;
constexpr int BOSS_SPIRAL = 4;

// These outlive a game: ResetGame leaves them alone.
extern int bossAttackToggle;
extern int bossDownTimer;
extern int bossBlastCounter;

void UpdateBoss();
void DrawBoss();
void BossDownSequence();
