// game_over.h -- the game-over screen, from which a fire key starts a new game at once.
#pragma once

extern int gameOverConfirmLatch;

void GameOverFrame();
