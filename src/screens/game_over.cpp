// game_over.cpp -- the game-over screen.
#include "game_over.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "../shell/key_latch.h"

int gameOverConfirmLatch = 1;

void GameOverFrame() {}
