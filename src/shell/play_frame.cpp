// play_frame.cpp -- the fixed order of a play frame.
#include "play_frame.h"

#include "../actors/boss.h"
#include "../actors/collisions.h"
#include "../actors/effects.h"
#include "../actors/enemies.h"
#include "../actors/player.h"
#include "../actors/shots.h"
#include "../stage/view.h"
#include "hud.h"

// Runs one frame of play in a fixed order: movement and updates first, then hits, then drawing,
// and the stage update last. Shadows come before the bodies, and the score and lives after them.
void PlayFrame() {
  UpdatePlayer();
  MoveShots();
  UpdateEnemies();
  UpdateBoss();
  MoveSparks();
  HitEnemies();
  HitPlayer();
  HitBoss();
  TickInvincibility();
  DrawMap();
  DrawPlayerShadow();
  DrawEnemyShadows();
  DrawShotShadows();
  DrawEnemies();
  DrawBoss();
  DrawSparks();
  DrawExplosions();
  DrawPlayer();
  PlayerDownSequence();
  BossDownSequence();
  DrawShots();
  DrawScore();
  DrawLives();
  UpdateStage();
}
