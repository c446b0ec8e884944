// game_rand.h -- the C library's rand and srand as the game sees them in every build: glibc's
// generator, written out here so that its state can be saved with the game's and restored.
#pragma once

#include <cstdint>

// glibc's srand and rand: the additive feedback generator of random(3), TYPE_3, 31 words.
// The program's own srand and rand (extern "C") call these.
void GlibcSrand(unsigned seed);
int GlibcRand();

constexpr int GAME_RAND_WORDS = 31;

// Everything the next rand() result depends on.
struct GameRandState {
  int32_t words[GAME_RAND_WORDS];
  int32_t front;
  int32_t rear;
  int32_t seeded;  // 0 until the first srand (rand then seeds with 1, as glibc does)
};

GameRandState SaveGameRand();
// A state glibc's generator can be in: front and rear in range and three words apart.
bool GameRandFits(const GameRandState& state);
// False, changing nothing, for a state that does not fit.
bool RestoreGameRand(const GameRandState& state);
