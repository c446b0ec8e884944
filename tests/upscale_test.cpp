// upscale_test.cpp -- the window's whole-number upscale against the plain per-pixel definition,
// for every scale it takes, a turned source, letterboxed and clipped targets, and a padded pitch.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backends/sdl/upscale.h"

namespace {

// Fills a source with random pixels from a fixed seed, lets PlaceUpscaled choose scale and
// position, draws with Upscale and then works out each target pixel again by plain division. The
// target starts out filled with UNTOUCHED, so a write into the border or the row padding shows as
// a wrong pixel.
constexpr uint32_t UNTOUCHED = 0xdeadbeef;
constexpr int PITCH_PADDING = 7;  // pixels past each target row, as a surface's pitch may have

struct Case {
  int sourceWidth, sourceHeight, targetWidth, targetHeight, scale;
};

TEST(Upscale, EveryTargetPixelIsItsSourcePixelOrLeftAlone) {
  // The scale is the largest whole number that fits both ways, but at least 1: 1280x1024 would
  // take 240 five times across but 320 only three times down, so 3.
  const Case cases[] = {
      {240, 320, 240, 320, 1},   {240, 320, 480, 640, 2},   {240, 320, 720, 960, 3},
      {240, 320, 960, 1280, 4},  {240, 320, 1200, 1600, 5}, {240, 320, 1680, 2240, 7},
      {240, 320, 1280, 1024, 3}, {240, 320, 500, 700, 2},   {240, 320, 239, 300, 1},
      {320, 240, 1280, 1024, 4}, {320, 240, 1000, 1000, 3},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " into "
                                    << c.targetWidth << "x" << c.targetHeight);
    std::vector<uint32_t> source(size_t(c.sourceWidth) * c.sourceHeight);
    for (uint32_t& pixel : source) pixel = random();
    const int stride = c.targetWidth + PITCH_PADDING;
    std::vector<uint32_t> target(size_t(stride) * c.targetHeight, UNTOUCHED);
    const PixelTarget into{reinterpret_cast<uint8_t*>(target.data()), size_t(stride) * 4,
                           c.targetWidth, c.targetHeight};
    const UpscalePlace place =
        PlaceUpscaled(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
    // This has to stop the test, since the loop below divides by c.scale.
    ASSERT_EQ(place.scale, c.scale);
    Upscale(source.data(), c.sourceWidth, into, place);

    int wrong = 0;
    for (int y = 0; y < c.targetHeight; ++y)
      for (int x = 0; x < stride; ++x) {
        const bool inside = x >= place.left && x < place.left + place.width && y >= place.top &&
                            y < place.top + place.height;
        // At scale 3 the target columns left to left + 2 all show source column 0.
        const uint32_t want =
            inside ? source[size_t((y - place.top) / c.scale) * c.sourceWidth +
                            (x - place.left) / c.scale]
                   : UNTOUCHED;
        // All wrong pixels are counted, but only the first three are printed.
        if (target[size_t(y) * stride + x] != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(place.left, (c.targetWidth - place.width) / 2);
    EXPECT_EQ(place.top, (c.targetHeight - place.height) / 2);
  }
}

}  // namespace
