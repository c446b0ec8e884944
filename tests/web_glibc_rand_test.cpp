// web_glibc_rand_test.cpp -- the web build's rand gives glibc's numbers for the same seed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/web/glibc_results.h"

namespace {

TEST(WebGlibcRand, SameSequenceAsTheSystemRandForEverySeedKind) {
  // 0 (which glibc takes as 1), small tick counts, and seeds past 2^31.
  for (unsigned seed : {0u, 1u, 2u, 1234u, 86400000u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
    srand(seed);
    GlibcSrand(seed);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(GlibcRand(), rand()) << "seed " << seed << ", call " << i;
  }
}

}  // namespace
