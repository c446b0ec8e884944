// web_glibc_rand_test.cpp -- the program's own rand (game_rand) gives glibc's numbers for the same
// seed, and a saved generator state goes on as the original does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/game_rand.h"

namespace {

// The C library's own functions, past the program's rand and srand.
using RandFunction = int (*)();
using SrandFunction = void (*)(unsigned);

TEST(GameRand, SameSequenceAsTheSystemRandForEverySeedKind) {
  const auto systemRand = reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
  const auto systemSrand = reinterpret_cast<SrandFunction>(dlsym(RTLD_NEXT, "srand"));
  ASSERT_TRUE(systemRand && systemSrand);
  // 0 (which glibc takes as 1), small tick counts, and seeds past 2^31.
  for (unsigned seed : {0u, 1u, 2u, 1234u, 86400000u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
    systemSrand(seed);
    GlibcSrand(seed);
    for (int i = 0; i < 5000; ++i)
      ASSERT_EQ(GlibcRand(), systemRand()) << "seed " << seed << ", call " << i;
  }
}

TEST(GameRand, RestoredStateGoesOnAsTheOriginal) {
  GlibcSrand(77);
  for (int i = 0; i < 1000; ++i) GlibcRand();
  const GameRandState saved = SaveGameRand();
  std::vector<int> straight;
  for (int i = 0; i < 100; ++i) straight.push_back(GlibcRand());
  GlibcSrand(5);
  ASSERT_TRUE(RestoreGameRand(saved));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(GlibcRand(), straight[i]) << "call " << i;

  // Positions that glibc's generator never has are refused and change nothing.
  ASSERT_TRUE(RestoreGameRand(saved));
  GameRandState bad = saved;
  bad.front = (bad.front + 1) % GAME_RAND_WORDS;
  EXPECT_FALSE(RestoreGameRand(bad));
  bad = saved;
  bad.rear = -1;
  EXPECT_FALSE(RestoreGameRand(bad));
  EXPECT_EQ(GlibcRand(), straight[0]);
}

}  // namespace
