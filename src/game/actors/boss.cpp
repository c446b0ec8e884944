// boss.cpp -- the boss's phase machine, its two attacks and its destruction sequence.
//
// The boss slides in, then bobs up (BOSS_RISE) and down (BOSS_DESCEND) between attacks that
// alternate across the whole run: BOSS_SPREAD (twin rotating guns plus up to ten aimed shots) and
// BOSS_SPIRAL (one gun turning 15 degrees a frame). Each attack clears the work slots it used, so
// the next one starts from zero.
#include "boss.h"

#include <cstdlib>

#include "game/shell/game_state.h"
#include "objects.h"
#include "platform/platform.h"
#include "shots.h"

int bossAttackToggle = 0;
int bossDownTimer = 0;
int bossBlastCounter = 0;

namespace {

constexpr double BOSS_STEP = 1.0;  // pixels per frame while entering or bobbing
constexpr int ENTER_FRAMES = 120;  // each phase ends when its frame count passes its limit
constexpr int BOB_FRAMES = 60;
constexpr int ATTACK_FRAMES = 300;

constexpr int BOSS_SHOT_SIZE = 16;
constexpr int BOSS_SHOT_SPEED = 2;

// Gun positions relative to the boss's top-left corner.
constexpr double CENTRE_GUN_X = 80.0;
constexpr double CENTRE_GUN_Y = 48.0;
constexpr double LEFT_GUN_X = 34.0;
constexpr double RIGHT_GUN_X = 123.0;
constexpr double TWIN_GUN_Y = 79.0;

constexpr int TWIN_TURN = 30;  // degrees the twin guns turn per frame
constexpr int GUN_WRAP = 360;  // an angle past this goes back to 0 (after firing, for the spiral)
constexpr int AIMED_INTERVAL = 20;  // an aimed shot leaves when its counter passes this
constexpr int AIMED_SHOTS = 10;     // per spread attack
constexpr int SPIRAL_TURN = 15;
constexpr double SPIRAL_HALF_STEP = 7.5;  // extra turn of every other spiral shot

// The last work slot each attack uses, cleared with the others when the attack ends.
constexpr int SPREAD_LAST_SLOT = 4;
constexpr int SPIRAL_LAST_SLOT = 5;

constexpr int BLAST_FRAMES = 120;   // length of the destruction sequence
constexpr int BLAST_INTERVAL = 5;   // an explosion when the blast counter passes this
constexpr int EXPLOSION_HOLD = 5;

constexpr int PICTURE_WIDTH = 160;
constexpr int PICTURE_HEIGHT = 120;

// The record of the current stage's boss, or null for a stage without one.
GameObject* StageBoss() {
  const int slot = stageNo - 1;
  if (slot < 0 || slot >= BOSS_POOL_SIZE) return nullptr;
  return &bosses[slot];
}

void FireBossShot(double x, double y, int angle, int kind) {
  SpawnShot(x, y, BOSS_SHOT_SIZE, BOSS_SHOT_SIZE, BOSS_SHOT_SPEED, angle, kind);
}

// Moves by step; once the phase has run past limit frames, switches to next.
void Glide(GameObject& boss, double step, int limit, int next) {
  boss.y += step;
  boss.work[1] += 1;
  if (boss.work[1] > limit) {
    boss.work[0] = next;
    boss.work[1] = 0;
  }
}

void EndAttack(GameObject& boss, int lastSlot) {
  boss.work[0] = BOSS_RISE;
  for (int i = 1; i <= lastSlot; ++i) boss.work[i] = 0;
}

void Spread(GameObject& boss) {
  const double aim =
      AngleTo(int(boss.x + CENTRE_GUN_X), int(boss.y + CENTRE_GUN_Y),
              int(playerX + playerW / 2), int(playerY + playerH / 2));
  boss.work[1] += 1;
  boss.work[2] += TWIN_TURN;
  boss.work[3] += 1;
  if (boss.work[2] > GUN_WRAP) boss.work[2] = 0;
  FireBossShot(boss.x + LEFT_GUN_X, boss.y + TWIN_GUN_Y, boss.work[2], SHOT_SPINNING);
  FireBossShot(boss.x + RIGHT_GUN_X, boss.y + TWIN_GUN_Y, boss.work[2], SHOT_SPINNING);
  if (boss.work[3] > AIMED_INTERVAL && boss.work[4] < AIMED_SHOTS) {
    FireBossShot(boss.x + CENTRE_GUN_X, boss.y + CENTRE_GUN_Y, int(aim), SHOT_PLAIN);
    boss.work[3] = 0;
    boss.work[4] += 1;
  }
  if (boss.work[1] > ATTACK_FRAMES) EndAttack(boss, SPREAD_LAST_SLOT);
}

void Spiral(GameObject& boss) {
  boss.work[1] += 1;
  boss.work[4] = SPIRAL_TURN;
  boss.work[5] = 1 - boss.work[5];
  boss.work[3] += boss.work[4];
  FireBossShot(boss.x + CENTRE_GUN_X, boss.y + CENTRE_GUN_Y,
               int(boss.work[3] + boss.work[5] * SPIRAL_HALF_STEP), SHOT_PLAIN);
  if (boss.work[3] > GUN_WRAP) boss.work[3] = 0;
  if (boss.work[1] > ATTACK_FRAMES) EndAttack(boss, SPIRAL_LAST_SLOT);
}

}  // namespace

void UpdateBoss() {
  // Only the first stage's boss has a behaviour.
  if (stageNo - 1 != 0) return;
  GameObject& boss = bosses[0];
  if (boss.active != 1) return;
  switch (boss.work[0]) {
    case BOSS_ENTER:
      Glide(boss, BOSS_STEP, ENTER_FRAMES, BOSS_RISE);
      break;
    case BOSS_RISE:
      Glide(boss, -BOSS_STEP, BOB_FRAMES, BOSS_DESCEND);
      break;
    case BOSS_DESCEND:
      Glide(boss, BOSS_STEP, BOB_FRAMES, bossAttackToggle == 0 ? BOSS_SPREAD : BOSS_SPIRAL);
      if (boss.work[0] != BOSS_DESCEND) bossAttackToggle = 1 - bossAttackToggle;
      break;
    case BOSS_SPREAD:
      Spread(boss);
      break;
    case BOSS_SPIRAL:
      Spiral(boss);
      break;
    default:
      break;
  }
}

void DrawBoss() {
  const GameObject* boss = StageBoss();
  if (!boss || boss->active != 1) return;
  BlitPictureRect(int(boss->x - scrollX), int(boss->y), 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT,
                  imgBoss, 1, 0);
}

void BossDownSequence() {
  if (bossDown != 1) return;
  GameObject* boss = StageBoss();
  bossDownTimer += 1;
  if (bossDownTimer < BLAST_FRAMES) {
    bossBlastCounter += 1;
    if (bossBlastCounter > BLAST_INTERVAL) {
      bossBlastCounter = 0;
      // A box without size would divide by zero; such a box gives the corner itself.
      const int h = boss && boss->h > 0 ? boss->h : 1;
      const int w = boss && boss->w > 0 ? boss->w : 1;
      const int dy = rand() % h;
      const int dx = rand() % w;
      if (boss) SpawnExplosion(boss->x + dx, boss->y + dy, EXPLOSION_HOLD);
      PlayClip(seHandles[SE_EXPLODE], PLAY_BACK, 1);
    }
  } else {
    bossDown = 0;
    bossDownTimer = 0;
    if (boss) boss->active = 0;
    stageClear = 1;
    scene = SCENE_RESULT;
  }
}
