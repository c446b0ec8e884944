// play_frame.cpp -- the fixed order of a play frame.
#include "play_frame.h"

#include "game/actors/boss.h"
#include "game/actors/collisions.h"
#include "game/actors/effects.h"
#include "game/actors/enemies.h"
#include "game/actors/player.h"
#include "game/actors/shots.h"
#include "game/stage/view.h"
#include "hud.h"

// Advances the ship, shots, enemies and boss before the hit tests, so hits use this frame's
// positions. The order of the draw calls is the stacking order: shadows lie on the map beneath the
// sprites, score and lives on top.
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
