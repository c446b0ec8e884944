// startup_test.cpp -- the state after start-up, the exit statuses and the library's lifecycle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../src/platform/headless.h"
#include "../src/platform/platform.h"
#include "../src/platform/trace.h"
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

// The start-up calls are traced as frame 0, the caption as a JSON string in UTF-8; a failed
// LibInit ends the run there: nothing drawn, nothing loaded, no LibEnd.
TEST(Startup, FailedLibInitTracesStartUpOnly) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  TraceStart(out, nullptr);
  HeadlessSetOpenFails(true);
  SetCaption("say \"hi\" \x83\x66");
  EXPECT_EQ(RunGame(), -1);
  TraceStop();
  fclose(out);
  EXPECT_EQ(std::string(buffer, size),
            "0 SetCaption \"say \\\"hi\\\" デ\"\n"
            "0 ChangeWindowMode 1\n"
            "0 SetupScreen 240 320 32 60\n"
            "0 SetCaption \"Varnox\"\n"
            "0 LibInit\n");
  free(buffer);
}

// After LibEnd every operation does nothing, ProcessMessage reports the end, a second LibEnd too.
TEST(Startup, AfterLibEndEverythingIsANoOp) {
  ASSERT_EQ(LibInit(), 0);
  ASSERT_EQ(ProcessMessage(), 0);
  ASSERT_EQ(LibEnd(), 0);
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  TraceStart(out, nullptr);
  EXPECT_NE(ProcessMessage(), 0);
  EXPECT_NE(ProcessMessage(), 0);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
  EXPECT_EQ(LibInit(), -1);
  ClearBackBuffer();
  SelectBackBuffer(-2);
  PresentFrame();
  SetCaption("Varnox");
  EXPECT_EQ(LibEnd(), 0);
  TraceStop();
  fclose(out);
  EXPECT_EQ(std::string(buffer, size), "");
  free(buffer);
}
