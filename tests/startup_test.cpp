// startup_test.cpp -- the state after start-up and the exit statuses.
#include <gtest/gtest.h>

#include "../src/platform/headless.h"
#include "../src/shell/game_state.h"
#include "../src/shell/main_loop.h"

TEST(Startup, EscapeHeldEndsBeforeTheFirstFrameWithStatusZero) {
  HeadlessSetKeys([](int, int scanCode) { return scanCode == 1; });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(scene, SCENE_TITLE);
  EXPECT_EQ(lives, 5);
  EXPECT_EQ(scrollY, 4480);
}

TEST(Startup, NoDisplayReturnsMinusOne) {
  HeadlessSetOpenFails(true);
  EXPECT_EQ(RunGame(), -1);
}
