// reset.cpp -- ResetGame: every asset loaded again, the state of a new game, the title scene.
//
// What it leaves alone carries over into the next game: invincible and the counters the actors and
// screens keep for themselves, the sparks, and all menu state.
#include "game/actors/objects.h"
#include "game/stage/map.h"
#include "game/stage/view.h"
#include "game_state.h"
#include "platform/platform.h"

namespace {
// Puts the shared state back to a new game and loads the pictures, sounds and map on each call, so
// the library must already be running. It serves start-up, the end of the tally and the restart
// after game over. It always ends on the title scene, so a caller that wants another scene must
// set it after the call, as GameOverFrame does.
constexpr int SOUND_BUFFERS = 3;
constexpr double PLAYER_START_X = 128.0;
constexpr double PLAYER_START_Y = 256.0;
constexpr int PLAYER_SIZE = 32;
constexpr int PLAYER_SPEED = 2;
constexpr int START_LIVES = 5;
constexpr int SHOT_START_SIZE = 10;
constexpr int SHOT_START_SPEED = 10;
}  // namespace

void ResetGame() {
  playerW = PLAYER_SIZE;
  playerH = PLAYER_SIZE;
  playerX = PLAYER_START_X;
  playerY = PLAYER_START_Y;
  // The same speed that ship select gives ship 0, so it agrees with the shipType of 0 set below
  // when a new game skips that screen.
  playerSpeedX = PLAYER_SPEED;
  playerSpeedY = PLAYER_SPEED;
  playerBank = 0;
  imgPlayer = LoadPicture("./data/chara_.png");

  for (GameObject& shot : shots) {
    shot.w = SHOT_START_SIZE;
    shot.h = SHOT_START_SIZE;
    shot.x = 0.0;
    shot.y = 0.0;
    shot.kind = 0;
    shot.speed = SHOT_START_SPEED;
    // Clearing active is what takes a shot out of play: MoveShots and the draw passes skip a shot
    // unless it is 1.
    shot.active = 0;
    shot.angle = 0;
  }
  imgShot = LoadPicture("./data/bullet.png");

  for (GameObject& enemy : enemies) {
    enemy.x = 0.0;
    enemy.y = 0.0;
    enemy.active = 0;
  }
  imgEnemy = LoadPicture("./data/Enemy.png");

  for (GameObject& explosion : explosions) {
    explosion.x = 0.0;
    explosion.y = 0.0;
    explosion.active = 0;
  }
  imgExplosion = LoadPicture("./data/bakuhatsu.png");

  score = 0;
  stageNo = 1;
  playerDown = 0;
  bossDown = 0;
  sirenStarted = 0;
  lives = START_LIVES;
  scene = SCENE_TITLE;
  shipType = 0;

  seHandles[SE_EXPLODE] = LoadSoundClip("./data/b.wav", SOUND_BUFFERS);
  seHandles[SE_HIT] = LoadSoundClip("./data/bi.wav", SOUND_BUFFERS);
  seHandles[SE_SIREN] = LoadSoundClip("./data/ui-n.wav", SOUND_BUFFERS);

  warningTimer = 0;
  // UpdateResult does nothing unless this is 1, so clearing it keeps the glide and tally from
  // running in the new game.
  stageClear = 0;

  imgLives = LoadPicture("./data/zanki.png");
  imgTitle = LoadPicture("./data/title.png");
  imgSortie = LoadPicture("./data/syutugeki.png");
  imgResultBack = LoadPicture("./data/back.png");
  imgShipSelect[0] = LoadPicture("./data/jikidetect.png");
  imgShipSelect[1] = LoadPicture("./data/jikidetect2.png");
  imgShipSelect[2] = LoadPicture("./data/jikidetect0.png");

  for (GameObject& boss : bosses) {
    boss.x = 0.0;
    boss.y = 0.0;
    boss.active = 0;
    // A boss's work slots are cleared too, so nothing kept there carries over; the loops above
    // leave those of shots and enemies alone.
    for (int& slot : boss.work) slot = 0;
  }
  imgBoss = LoadPicture("./data/skyship.png");

  LoadMap();

  scrollX = 0;
  scrollY = SCROLL_Y_START;
}
