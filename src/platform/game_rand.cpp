// game_rand.cpp -- glibc's rand(): x[i] = x[i-31] + x[i-3] (mod 2^32), returned shifted right
// by one; seeded by the minimal standard generator, with the first 310 results thrown away.
#include <cstdint>

#include "game_rand.h"

namespace {

constexpr int DEGREE = GAME_RAND_WORDS;
constexpr int SEPARATION = 3;
constexpr int DISCARDED = DEGREE * 10;
constexpr int32_t MODULUS = 2147483647;  // 2^31 - 1
constexpr int32_t MULTIPLIER = 16807;
constexpr int32_t QUOTIENT = 127773;  // MODULUS / MULTIPLIER, Schrage's method
constexpr int32_t REMAINDER = 2836;   // MODULUS % MULTIPLIER

int32_t state[DEGREE];
int front = SEPARATION;
int rear = 0;
bool seeded = false;

}  // namespace

void GlibcSrand(unsigned seed) {
  if (seed == 0) seed = 1;
  state[0] = int32_t(seed);
  int32_t word = int32_t(seed);
  for (int i = 1; i < DEGREE; ++i) {
    const int32_t hi = word / QUOTIENT;
    const int32_t lo = word % QUOTIENT;
    word = MULTIPLIER * lo - REMAINDER * hi;
    if (word < 0) word += MODULUS;
    state[i] = word;
  }
  front = SEPARATION;
  rear = 0;
  seeded = true;
  for (int i = 0; i < DISCARDED; ++i) GlibcRand();
}

int GlibcRand() {
  if (!seeded) GlibcSrand(1);  // as glibc: rand() before any srand() is seeded with 1
  const uint32_t value = uint32_t(state[front]) + uint32_t(state[rear]);
  state[front] = int32_t(value);
  front = (front + 1) % DEGREE;
  rear = (rear + 1) % DEGREE;
  return int(value >> 1);
}

GameRandState SaveGameRand() {
  GameRandState saved{};
  for (int i = 0; i < DEGREE; ++i) saved.words[i] = state[i];
  saved.front = front;
  saved.rear = rear;
  saved.seeded = seeded ? 1 : 0;
  return saved;
}

bool GameRandFits(const GameRandState& saved) {
  const bool inRange = saved.front >= 0 && saved.front < DEGREE && saved.rear >= 0 &&
                       saved.rear < DEGREE && (saved.rear + SEPARATION) % DEGREE == saved.front;
  return inRange && (saved.seeded == 0 || saved.seeded == 1);
}

bool RestoreGameRand(const GameRandState& saved) {
  if (!GameRandFits(saved)) return false;
  for (int i = 0; i < DEGREE; ++i) state[i] = saved.words[i];
  front = saved.front;
  rear = saved.rear;
  seeded = saved.seeded != 0;
  return true;
}

// The program's rand and srand, in place of the C library's, on the desktop as on the page.
// <cstdlib> stays out of this file: its declarations differ in their exception specifications.
extern "C" {
void srand(unsigned seed) { GlibcSrand(seed); }
int rand() { return GlibcRand(); }
}
