// player.cpp -- the player's ship.
//
// The ship is flying, destroyed (playerDown: a 61-frame sequence of bursts, hidden, no control) or
// invulnerable (invincible: 600 frames at half opacity after the sequence). Its counters live for
// the whole run, so the spread cycle and cooldown go on across lives and games.
#include "player.h"

#include <climits>
#include <cstdlib>

#include "game/shell/game_state.h"
#include "objects.h"
#include "platform/platform.h"
#include "shots.h"

int fireCooldown = 0;
int spreadAngleRight = 90;
int spreadAngleLeft = 90;
int playerAnimFrame = 0;
int downTimer = 0;
int downBurstTimer = 0;
int invincibleTimer = 0;

namespace {

constexpr int FIELD_WIDTH = 320;
constexpr int VIEW_HEIGHT = 320;
constexpr int BANK_LIMIT = 20;

// The volley: a centre shot straight up and two whose angles sweep outward over four volleys.
constexpr int SHOT_SIZE = 10;
constexpr int SHOT_HALF = SHOT_SIZE / 2;
constexpr int SHOT_SPEED = 10;
constexpr int SHOT_UP = 90;
constexpr int CENTRE_GUN_X = 13;
constexpr int RIGHT_GUN_X = 21;
constexpr int LEFT_GUN_X = 7;
constexpr int SIDE_GUN_Y = 10;
constexpr int SPREAD_START = 90;
constexpr int SPREAD_STEP = 5;
constexpr int SPREAD_RIGHT_MIN = 75;
constexpr int SPREAD_LEFT_MAX = 105;
constexpr int FIRE_COOLDOWN = 2;  // a volley every third frame

// The ship picture.
constexpr int SHIP_SIZE = 32;
constexpr int SHIP_1_SRC_Y = 128;
constexpr int POSE_SOFT_BANK = 6;   // from here the ship shows a slight lean
constexpr int POSE_HARD_BANK = 16;  // and from here a full one
constexpr int SHADOW_SRC_Y = 32;
constexpr int SHADOW_OFFSET = 20;
constexpr int TAIL_SIZE = 16;
constexpr int TAIL_SRC_Y = 64;
constexpr int TAIL_OFFSET_X = 8;
constexpr int TAIL_OFFSET_Y = 26;
constexpr int TAIL_FRAMES = 3;
constexpr int HALF_OPACITY = 128;

constexpr int DOWN_FRAMES = 60;      // the sequence ends on its 61st count
constexpr int BURST_INTERVAL = 5;    // a burst every sixth count
constexpr int BURST_HOLD = 5;
constexpr int INVINCIBLE_FRAMES = 600;

bool Held(GameKey key) { return KeyDown(key) == 1; }

void FireVolley() {
  SpawnShot(playerX + CENTRE_GUN_X - SHOT_HALF, playerY, SHOT_SIZE, SHOT_SIZE, SHOT_SPEED, SHOT_UP,
            SHOT_PLAYER);
  SpawnShot(playerX + RIGHT_GUN_X - SHOT_HALF, playerY + SIDE_GUN_Y, SHOT_SIZE, SHOT_SIZE,
            SHOT_SPEED, spreadAngleRight, SHOT_PLAYER);
  SpawnShot(playerX + LEFT_GUN_X - SHOT_HALF, playerY + SIDE_GUN_Y, SHOT_SIZE, SHOT_SIZE,
            SHOT_SPEED, spreadAngleLeft, SHOT_PLAYER);
  spreadAngleRight -= SPREAD_STEP;
  spreadAngleLeft += SPREAD_STEP;
  if (spreadAngleRight < SPREAD_RIGHT_MIN) spreadAngleRight = SPREAD_START;
  if (spreadAngleLeft > SPREAD_LEFT_MAX) spreadAngleLeft = SPREAD_START;
  fireCooldown = FIRE_COOLDOWN;
}

// Source x of the ship picture for the current bank: five poses from hard left to hard right.
int BankPoseX() {
  if (playerBank <= -POSE_HARD_BANK) return 0;
  if (playerBank <= -POSE_SOFT_BANK) return SHIP_SIZE;
  if (playerBank < POSE_SOFT_BANK) return 2 * SHIP_SIZE;
  if (playerBank < POSE_HARD_BANK) return 3 * SHIP_SIZE;
  return 4 * SHIP_SIZE;
}

void DrawShip(int srcX, int srcY) {
  BlitPictureRect(static_cast<int>(playerX - scrollX + TAIL_OFFSET_X),
                  static_cast<int>(playerY + TAIL_OFFSET_Y), TAIL_SIZE * playerAnimFrame,
                  TAIL_SRC_Y, TAIL_SIZE, TAIL_SIZE, imgPlayer, 1, 0);
  BlitPictureRect(static_cast<int>(playerX - scrollX), static_cast<int>(playerY), srcX, srcY,
                  SHIP_SIZE, SHIP_SIZE, imgPlayer, 1, 0);
}

}  // namespace

void UpdatePlayer() {
  if (playerDown != 0) return;
  if (Held(KEY_UP)) {
    playerY -= playerSpeedY;
    if (playerY < 0) playerY = 0;
  }
  if (Held(KEY_DOWN)) {
    playerY += playerSpeedY;
    if (playerY > VIEW_HEIGHT - playerH) playerY = VIEW_HEIGHT - playerH;
  }
  if (Held(KEY_RIGHT)) {
    playerX += playerSpeedX;
    if (playerX > FIELD_WIDTH - playerW) playerX = FIELD_WIDTH - playerW;
    if (playerBank < BANK_LIMIT) playerBank += 1;
  }
  if (Held(KEY_LEFT)) {
    playerX -= playerSpeedX;
    if (playerX < 0) playerX = 0;
    if (playerBank > -BANK_LIMIT) playerBank -= 1;
  }
  if (!Held(KEY_RIGHT) && !Held(KEY_LEFT)) {
    if (playerBank < 0) playerBank += 1;
    else if (playerBank > 0) playerBank -= 1;
  }
  if ((Held(KEY_SPACE) || Held(KEY_Z)) && fireCooldown < 0) FireVolley();
  // Only its sign matters once below 0; stopping at the floor keeps months without a shot defined.
  if (fireCooldown > INT_MIN) fireCooldown -= 1;
}

void TickInvincibility() {
  if (invincible != 1) return;
  invincibleTimer += 1;
  if (invincibleTimer > INVINCIBLE_FRAMES) {
    invincible = 0;
    invincibleTimer = 0;
  }
}

void DrawPlayerShadow() {
  SetBlend(1, HALF_OPACITY);
  BlitPictureRect(static_cast<int>(playerX - scrollX + SHADOW_OFFSET),
                  static_cast<int>(playerY + SHADOW_OFFSET), 0, SHADOW_SRC_Y, SHIP_SIZE, SHIP_SIZE,
                  imgPlayer, 1, 0);
  SetBlend(0, 255);
}

void DrawPlayer() {
  const int srcX = BankPoseX();
  const int srcY = shipType == 0 ? 0 : SHIP_1_SRC_Y;
  playerAnimFrame += 1;
  if (playerAnimFrame >= TAIL_FRAMES) playerAnimFrame = 0;
  if (invincible == 1) {
    SetBlend(1, HALF_OPACITY);
    DrawShip(srcX, srcY);
    SetBlend(0, 255);
  } else if (playerDown == 0) {
    DrawShip(srcX, srcY);
  }
}

void PlayerDownSequence() {
  if (playerDown != 1) return;
  downTimer += 1;
  if (downTimer > DOWN_FRAMES) {
    downTimer = 0;
    playerDown = 0;
    invincible = 1;
    lives -= 1;
    if (lives < 0) {
      scene = SCENE_GAME_OVER;
      // The siren may still loop if the warning was running; it must not carry into game over.
      StopClip(seHandles[SE_SIREN]);
    }
    return;
  }
  downBurstTimer += 1;
  if (downBurstTimer > BURST_INTERVAL) {
    downBurstTimer = 0;
    const int ry = rand() % playerH;
    const int rx = rand() % playerW;
    SpawnExplosion(playerX + rx, playerY + ry, BURST_HOLD);
    PlayClip(seHandles[SE_EXPLODE], PLAY_BACK, 1);
  }
}
