// player.h -- the player's ship: movement, banking, volleys, drawing, destruction, invulnerability.
#pragma once

// Counters of the ship; they live for the whole run and ResetGame leaves them alone.
extern int fireCooldown;
extern int spreadAngleRight;
extern int spreadAngleLeft;
extern int playerAnimFrame;
extern int downTimer;
extern int downBurstTimer;
extern int invincibleTimer;

void UpdatePlayer();
void TickInvincibility();
void DrawPlayerShadow();
void DrawPlayer();
void PlayerDownSequence();
