// platform_limiter_test.cpp -- the final mix's limiter and the key names' agreement with SDL.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/window/key_names.h"
#include "platform/window/mix_limiter.h"

namespace {

TEST(Limiter, QuietSamplesPassAndLoudOnesStayBelowTheCeiling) {
  std::vector<int16_t> samples;
  for (int s = -32768; s <= 32767; s += 7) samples.push_back(int16_t(s));
  samples.push_back(32767);
  std::vector<int16_t> limited = samples;
  LimitSamples(limited.data(), limited.size());
  const int ceiling = int(LIMITER_CEILING * 32768);
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_LT(std::abs(limited[i]), ceiling) << samples[i];
    if (std::abs(samples[i]) <= LIMITER_KNEE * 32768) {
      ASSERT_EQ(limited[i], samples[i]);
    }
    if (i > 0) {
      ASSERT_GE(limited[i], limited[i - 1]) << "the curve keeps the order of samples";
    }
  }
  for (float x : {1.0f, -1.0f, 4.0f, -4.0f}) EXPECT_LT(std::fabs(LimitSample(x)), LIMITER_CEILING);
}

// The settings file's key names are SDL's, so a player can look them up and they mean the same.
TEST(KeyNames, AgreeWithSdl) {
  int named = 0;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const std::string name = KeyNameOfCode(code);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(SDL_GetScancodeFromName(name.c_str()), code) << name;
    EXPECT_EQ(KeyCodeOfName(name), code);
  }
  EXPECT_GT(named, 100);
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
    EXPECT_EQ(PadButtonNameOf(button),
              SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)));
  EXPECT_EQ(KeyCodeOfName("left shift"), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(KeyCodeOfName("nosuchkey"), -1);
}

}  // namespace
