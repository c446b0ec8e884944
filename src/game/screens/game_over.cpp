// game_over.cpp -- the game-over screen.
#include "game_over.h"

#include "game/shell/game_state.h"
#include "game/shell/key_latch.h"
#include "platform/platform.h"

int gameOverConfirmLatch = 1;

namespace {
constexpr int GAME_OVER_X = 0;
constexpr int GAME_OVER_Y = 160;
}  // namespace

// A fire key still held from play does nothing: the latch starts at 1 and clears only on a frame
// with neither key down. The new game skips title, ship select and sortie, so it flies ship 0.
void GameOverFrame() {
  PrintTextF(GAME_OVER_X, GAME_OVER_Y, MakeColor(255, 255, 255), "GameOver");
  if (LatchPressed(gameOverConfirmLatch, ConfirmKeyDown())) {
    ResetGame();
    scene = SCENE_PLAY;
  }
  LatchUpdate(gameOverConfirmLatch, ConfirmKeyDown());
}
