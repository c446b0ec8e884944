// platform_bmp_test.cpp -- the BMP decoder gives exactly the pixels SDL's loader gave.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/picture_decode.h"

namespace {

// The old path: SDL_LoadBMP, converted to ARGB8888.
bool DecodeThroughSdl(const std::string& path, DecodedPicture& out) {
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before the result is checked, so a failed conversion doesn't leak the loaded surface.
  SDL_FreeSurface(loaded);
  if (argb == nullptr) return false;
  out.width = argb->w;
  out.height = argb->h;
  // Copied row by row because pitch counts bytes and may be larger than width * 4. Rows are
  // appended, so out.pixels must start empty.
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) +
                                                        size_t(y) * argb->pitch);
    out.pixels.insert(out.pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return true;
}

// A failed ASSERT returns from this helper only; the calling test carries on.
void ExpectSameAsSdl(const std::string& path) {
  DecodedPicture ours, sdl;
  std::string error;
  ASSERT_TRUE(DecodeBmp(path.c_str(), &ours, &error)) << error;
  ASSERT_TRUE(DecodeThroughSdl(path, sdl)) << SDL_GetError();
  EXPECT_EQ(ours.width, sdl.width);
  EXPECT_EQ(ours.height, sdl.height);
  // Counts the mismatches to give one failure instead of one per pixel. The loop stops at the
  // shorter picture, and the size check after it catches any remainder.
  size_t differ = 0;
  for (size_t i = 0; i < ours.pixels.size() && i < sdl.pixels.size(); ++i)
    differ += ours.pixels[i] != sdl.pixels[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(ours.pixels.size(), sdl.pixels.size());
}

// A 37 x 5 picture (odd width: padded rows) of every kind SDL_SaveBMP writes, colours varied.
std::string SavedBySdl(Uint32 format, const char* name) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 5, 32, format);
  // Only the indexed format has a palette. Red equals the index, so all 256 entries differ even
  // where i * 7 wraps, as 37 * 7 = 259 becomes 3.
  if (surface->format->palette != nullptr) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
  }
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) {
      SDL_Rect dot{x, y, 1, 1};
      // The largest values, at x = 36 and y = 4, are 252, 200, 144 and 219, so none wraps. For the
      // indexed format SDL_MapRGBA picks the closest palette entry.
      SDL_FillRect(surface, &dot,
                   SDL_MapRGBA(surface->format, Uint8(x * 7), Uint8(y * 50), Uint8(x * y),
                               Uint8(x * 6 + 3)));
    }
  // The process id and kind name keep test programs running at the same time off each other's
  // files.
  const std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".bmp";
  EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
  SDL_FreeSurface(surface);
  return path;
}

}  // namespace

TEST(BmpDecoder, TheChipSheetDecodesAsSdlDecodedIt) {
  ExpectSameAsSdl(std::string(VARNOX_SOURCE_DIR) + "/data/mapchip.bmp");
}

TEST(BmpDecoder, EveryKindSdlWritesDecodesAsSdlReadsIt) {
  // Only the first entry spells out std::pair; the list takes its element type from it, and the
  // braces after it convert to that.
  for (const auto& [format, name] : {std::pair{SDL_PIXELFORMAT_RGB24, "rgb24"},
                                     {SDL_PIXELFORMAT_ARGB8888, "argb32"},
                                     {SDL_PIXELFORMAT_INDEX8, "index8"},
                                     {SDL_PIXELFORMAT_RGB565, "rgb565"}}) {
    SCOPED_TRACE(name);
    const std::string path = SavedBySdl(format, name);
    ExpectSameAsSdl(path);
    // Reached even when the comparison stopped early, so no picture is left behind.
    unlink(path.c_str());
  }
}
