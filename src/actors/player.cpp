// player.cpp -- the player's ship.
#include "player.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "objects.h"

// Holds the player's counters and timers, both spread angles starting at 90 and the rest at 0,
// beside functions with empty bodies.
int fireCooldown = 0;
int spreadAngleRight = 90;
int spreadAngleLeft = 90;
int playerAnimFrame = 0;
int downTimer = 0;
int downBurstTimer = 0;
int invincibleTimer = 0;

void UpdatePlayer() {}
void TickInvincibility() {}
void DrawPlayerShadow() {}
void DrawPlayer() {}
void PlayerDownSequence() {}
