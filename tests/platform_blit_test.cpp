// platform_blit_test.cpp -- the canvas's fast blit loops against the reference blitter: every kind
// of blit on every pair of channel values, clipping and mirroring through the real calls, and every
// blit of recorded game frames and of the benchmarks' busy frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../bench/bench_setup.h"
#include "../bench/busy_frame.h"
#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "game/shell/main_loop.h"
#include "game/shell/play_frame.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "platform/run_state.h"
#include "records/keys_file.h"
#include "reference_blitter.h"

namespace {

constexpr int CANVAS_PIXELS = CANVAS_WIDTH * CANVAS_HEIGHT;

using Pixels = std::vector<uint32_t>;

// The first pixel where two canvases differ, as text, or "" when they are the same.
std::string FirstDifference(const Pixels& got, const Pixels& want) {
  for (int i = 0; i < CANVAS_PIXELS; ++i)
    if (got[i] != want[i]) {
      char text[96];
      snprintf(text, sizeof text, "pixel (%d, %d): %08x, reference %08x", i % CANVAS_WIDTH,
               i / CANVAS_WIDTH, got[i], want[i]);
      return text;
    }
  return "";
}

std::string Describe(const BlitCall& call) {
  char text[160];
  snprintf(text, sizeof text, "handle %d at (%d, %d) src (%d, %d) %dx%d transparent %d mirrored %d "
           "opacity %d", call.handle, call.x, call.y, call.srcX, call.srcY, call.width,
           call.height, call.transparent, call.mirrored, call.opacity);
  return text;
}

// The call drawn by the canvas's loops and by the reference onto copies of the same canvas.
std::string CheckAgainstReference(const uint32_t* canvas, const BlitCall& call) {
  Pixels fast(canvas, canvas + CANVAS_PIXELS), reference = fast;
  CanvasBlitInto(fast.data(), call);
  ReferenceBlit(reference.data(), call);
  const std::string difference = FirstDifference(fast, reference);
  return difference.empty() ? "" : Describe(call) + ": " + difference;
}

// Checks every blit while it lives, and counts them.
class BlitChecker {
 public:
  explicit BlitChecker(std::function<bool()> wanted = nullptr) {
    CanvasWatchBlits([this, wanted](const BlitCall& call) {
      if (wanted && !wanted()) return;
      ++checked;
      const std::string failure = CheckAgainstReference(CanvasPixels(), call);
      if (!failure.empty() && failures.size() < 5) failures.push_back(failure);
    });
  }
  ~BlitChecker() { CanvasWatchBlits(nullptr); }
  int checked = 0;
  std::vector<std::string> failures;
};

// Every source pixel against every destination pixel: pixel k of a 240-wide picture meets
// destination pixel k, with k's low byte in the source's channels and its high byte in the
// destination's; every seventh source pixel is black, for the colour key.
struct PairPicture {
  Pixels picture, canvas;
  int rows;
  explicit PairPicture(bool withAlpha) {
    const int pairs = 256 * 256;
    rows = (pairs + CANVAS_WIDTH - 1) / CANVAS_WIDTH;
    picture.resize(size_t(rows) * CANVAS_WIDTH);
    canvas.resize(CANVAS_PIXELS);
    for (int k = 0; k < int(picture.size()); ++k) {
      const uint32_t s = k & 0xff, alpha = withAlpha ? (k * 151 >> 3) & 0xff : 0xff;
      picture[k] = k % 7 == 0 ? alpha << 24 : alpha << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5a);
    }
    for (int k = 0; k < CANVAS_PIXELS; ++k) {
      const uint32_t d = (k >> 8) & 0xff;
      canvas[k] = 0xff000000u | (255 - d) << 16 | d << 8 | (d ^ 0xa5);
    }
  }
  BlitCall Call(bool transparent, int opacity) const {
    const bool opaque = std::all_of(picture.begin(), picture.end(), [](uint32_t p) {
      return (p & 0xffffff) == 0 || p >> 24 == 0xff;
    });
    const int height = std::min(rows, CANVAS_HEIGHT);
    return BlitCall{1, picture.data(), CANVAS_WIDTH, rows, 0, 0, CANVAS_WIDTH, rows, 0, 0, 0, 0,
                    CANVAS_WIDTH, height, transparent, false, opaque, opacity,
                    0, 0, 0, 0, CANVAS_WIDTH, height};
  }
};

TEST(Blit, EveryKindMatchesTheReferenceOnEveryPairOfValues) {
  for (bool withAlpha : {false, true}) {
    const PairPicture pairs(withAlpha);
    for (bool transparent : {false, true})
      for (int opacity = 0; opacity <= 255; ++opacity) {
        const std::string failure =
            CheckAgainstReference(pairs.canvas.data(), pairs.Call(transparent, opacity));
        ASSERT_EQ(failure, "") << "alpha in picture: " << withAlpha;
      }
  }
}

class BlitCalls : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGame(); }
};

// A left-to-right flip of the call's picture and view: what a mirrored call must draw.
struct Flipped {
  Pixels picture;
  BlitCall call;
  explicit Flipped(const BlitCall& mirrored) : call(mirrored) {
    const int w = mirrored.pictureWidth;
    picture.resize(size_t(w) * mirrored.pictureHeight);
    for (int y = 0; y < mirrored.pictureHeight; ++y)
      for (int x = 0; x < w; ++x)
        picture[size_t(y) * w + x] = mirrored.picture[size_t(y) * w + (w - 1 - x)];
    call.picture = picture.data();
    call.mirrored = false;
    call.viewX = w - mirrored.viewX - mirrored.viewWidth;
    call.srcX = mirrored.viewWidth - mirrored.srcX - mirrored.width;
  }
};

TEST_F(BlitCalls, ClippedAndMirroredCallsMatchTheReference) {
  const int background = LoadPicture("./data/title.png");
  const int sprites = LoadPicture("./data/Enemy.png");
  int chips[3] = {};
  ASSERT_EQ(LoadPictureTiles("./data/mapchip.bmp", 3, 22, 125, 16, 16, chips), 0);
  struct Case {
    int x, y, srcX, srcY, width, height;
  };
  const Case cases[] = {
      {100, 100, 0, 0, 32, 32},     {-20, -12, 4, 8, 64, 48},  {225, 300, 0, 0, 64, 64},
      {10, 20, -8, -8, 40, 40},     {50, 60, 270, 770, 64, 64}, {-300, 0, 0, 0, 32, 32},
      {0, 0, 0, 0, 0, 10},          {30, 40, 0, 0, 400, 900},
  };
  std::vector<std::pair<BlitCall, Pixels>> seen;  // each call with the canvas before it
  CanvasWatchBlits([&seen](const BlitCall& call) {
    seen.emplace_back(call, Pixels(CanvasPixels(), CanvasPixels() + CANVAS_PIXELS));
  });
  int compared = 0;
  for (int handle : {sprites, chips[2]})
    for (const Case& c : cases)
      for (int transparent : {0, 1})
        for (int mirrored : {0, 1})
          for (int opacity : {255, 128, 1, 0}) {
            ClearBackBuffer();
            BlitPicture(0, 0, background, 0);
            seen.clear();
            SetBlend(1, opacity);
            BlitPictureRect(c.x, c.y, c.srcX, c.srcY, c.width, c.height, handle, transparent,
                            mirrored);
            SetBlend(0, 255);
            ASSERT_EQ(seen.size(), 1u);
            const auto& [call, before] = seen[0];
            Pixels want = before;
            if (mirrored) {
              const Flipped flipped(call);
              ReferenceBlit(want.data(), flipped.call);
            } else {
              ReferenceBlit(want.data(), call);
            }
            ASSERT_EQ(FirstDifference(Pixels(CanvasPixels(), CanvasPixels() + CANVAS_PIXELS), want),
                      "") << Describe(call);
            ++compared;
          }
  CanvasWatchBlits(nullptr);
  EXPECT_EQ(compared, 2 * 8 * 2 * 2 * 4);
}

TEST_F(BlitCalls, BusyFrameMatchesTheReference) {
  busy_frame::PrepareFrame(true);
  BlitChecker checker;
  ClearBackBuffer();
  PlayFrame();
  EXPECT_GT(checker.checked, 2000);
  EXPECT_TRUE(checker.failures.empty()) << checker.failures[0];
}

// Frames of the recorded run through to the boss's defeat, from the title to the tally.
TEST(BlitFrames, RecordedRunMatchesTheReference) {
  std::vector<KeySpan> keys;
  std::string error;
  ASSERT_TRUE(LoadKeysFile("tests/scripts/boss_run.keys", keys, error)) << error;
  KeyScriptStart(IndexKeySpans(keys), 1);
  std::set<int> frames;
  for (int frame = 1; frame <= 8300; frame += 331) frames.insert(frame);
  BlitChecker checker([&frames] { return frames.count(RunFrame()) > 0; });
  SetFrameLimit(8300);
  EXPECT_EQ(RunGame(), 0);
  EXPECT_GT(checker.checked, 1000);
  EXPECT_TRUE(checker.failures.empty()) << checker.failures[0];
}

}  // namespace
