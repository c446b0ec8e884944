// platform_canvas_test.cpp -- PNG kinds, BMP tiles, blits, clipping, transparency and blend.
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/picture_decode.h"
#include "platform/platform.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

// Writes a PNG of the given kind whose decoded pixels are to be truth[y * width + x]. Grey kinds
// take r; palette kinds look each pixel up in palette (with its alpha as tRNS).
void WritePng(const std::string& path, int width, int height, int colorType, int depth,
              bool interlaced, const std::vector<Rgba>& truth,
              const std::vector<Rgba>& palette = {}) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, depth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (const Rgba& c : palette) {
      colours.push_back(png_color{png_byte(c.r), png_byte(c.g), png_byte(c.b)});
      alphas.push_back(png_byte(c.a));
    }
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  const int maxSample = depth < 8 ? (1 << depth) - 1 : 255;  // 16-bit samples widen below
  std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(width * 8 + 1));
  for (int y = 0; y < height; ++y) {
    std::vector<int> samples;
    for (int x = 0; x < width; ++x) {
      const Rgba& t = truth[y * width + x];
      switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
          for (int i = 0; i < int(palette.size()); ++i)
            if (palette[i].r == t.r && palette[i].g == t.g && palette[i].b == t.b &&
                palette[i].a == t.a)
              samples.push_back(i);
          break;
        case PNG_COLOR_TYPE_GRAY: samples.push_back(t.r * maxSample / 255); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: samples.insert(samples.end(), {t.r, t.a}); break;
        case PNG_COLOR_TYPE_RGB: samples.insert(samples.end(), {t.r, t.g, t.b}); break;
        default: samples.insert(samples.end(), {t.r, t.g, t.b, t.a}); break;
      }
    }
    png_byte* out = rows[y].data();
    int bit = 0;
    for (int s : samples) {
      if (depth == 16) {
        const int wide = colorType == PNG_COLOR_TYPE_PALETTE ? s : s * 257;
        *out++ = png_byte(wide >> 8);
        *out++ = png_byte(wide & 0xff);
      } else if (depth == 8) {
        *out++ = png_byte(s);
      } else {
        out[bit / 8] |= png_byte(s << (8 - depth - bit % 8));
        bit += depth;
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(file);
}

uint32_t Rgb(const Rgba& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LibInit(), 0);
    FontReady();  // the font search LibInit started allocates on its own thread until it is done
    char pattern[] = "/tmp/varnox_canvas_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static uint32_t At(int x, int y) { return CanvasPixels()[y * CANVAS_WIDTH + x] & 0xffffff; }

  // Fills the canvas with one colour, so that skipped and blended pixels show.
  static void Fill(uint32_t rgb) {
    for (int y = 0; y < CANVAS_HEIGHT; ++y)
      for (int x = 0; x < CANVAS_WIDTH; ++x) PlotPixel(x, y, rgb);
  }

  // A picture whose every pixel names its own place: r = x + 1, g = y + 1, b = 0x80.
  int CoordinatePicture(int width, int height) {
    std::vector<Rgba> truth;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) truth.push_back({x + 1, y + 1, 0x80, 255});
    const std::string path = dir + "/coords.png";
    WritePng(path, width, height, PNG_COLOR_TYPE_RGB, 8, false, truth);
    return LoadPicture(path.c_str());
  }

  std::string dir;
};

struct PngKind {
  const char* name;
  int colorType;
  int depth;
  bool interlaced;
};

// Every kind decodes to the same ARGB: opaque drawing shows its colours, transparent drawing over
// black skips its black pixels and weighs the rest by their alpha.
TEST_F(Canvas, EveryPngKindDecodesToArgb) {
  const PngKind kinds[] = {
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false},
      {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
      {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"rgb", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
      {"rgba", PNG_COLOR_TYPE_RGBA, 8, false},
      {"rgba 16 interlaced", PNG_COLOR_TYPE_RGBA, 16, true},
  };
  const std::vector<Rgba> palette = {{0, 0, 0, 255}, {200, 10, 30, 255}, {40, 250, 60, 128},
                                     {90, 80, 255, 0}};
  constexpr int W = 5, H = 4;
  for (const PngKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<Rgba> truth;
    for (int i = 0; i < W * H; ++i) {
      const int grey = kind.depth == 1 ? 255 * (i % 2) : i * 13;
      switch (kind.colorType) {
        case PNG_COLOR_TYPE_PALETTE: truth.push_back(palette[i % 4]); break;
        case PNG_COLOR_TYPE_GRAY: truth.push_back({grey, grey, grey, 255}); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: truth.push_back({grey, grey, grey, 255 - i * 12}); break;
        case PNG_COLOR_TYPE_RGB: truth.push_back({i * 13, 255 - i * 7, i * 3, 255}); break;
        default: truth.push_back({i * 13, 255 - i * 7, i * 3, i * 13}); break;
      }
    }
    truth[0] = {0, 0, 0, 255};
    const std::string path = dir + "/" + kind.name + ".png";
    WritePng(path, W, H, kind.colorType, kind.depth, kind.interlaced, truth, palette);
    const int handle = LoadPicture(path.c_str());
    ASSERT_GT(handle, 0);
    ClearBackBuffer();
    BlitPicture(0, 0, handle, 0);
    BlitPicture(W, 0, handle, 1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Rgba& t = truth[y * W + x];
        EXPECT_EQ(At(x, y), Rgb(t)) << x << "," << y;
        const uint32_t weighed = uint32_t((t.r * t.a + 127) / 255) << 16 |
                                 uint32_t((t.g * t.a + 127) / 255) << 8 |
                                 uint32_t((t.b * t.a + 127) / 255);
        EXPECT_EQ(At(W + x, y), weighed) << x << "," << y;
      }
  }
}

// Missing, empty, foreign, cut-off and damaged files: -1, one line on stderr naming the file, and
// a failure is not remembered (the same path loads once it is a good file).
TEST_F(Canvas, UnreadablePngGivesMinusOneAndOneLine) {
  const std::string good = dir + "/good.png";
  WritePng(good, 4, 4, PNG_COLOR_TYPE_RGB, 8, false, std::vector<Rgba>(16, {1, 2, 3, 255}));
  FILE* in = fopen(good.c_str(), "rb");
  std::vector<char> bytes(4096);
  bytes.resize(fread(bytes.data(), 1, bytes.size(), in));
  fclose(in);
  auto write = [&](const std::string& name, std::vector<char> content) {
    FILE* out = fopen((dir + "/" + name).c_str(), "wb");
    if (!content.empty()) fwrite(content.data(), 1, content.size(), out);
    fclose(out);
  };
  std::vector<char> damaged = bytes;
  damaged[44] ^= 0x55;  // inside the image data: a CRC or zlib error
  // Empty, cut-off and foreign files are among the damages tests/corrupt_assets_test.py gives
  // every file in data/; these two are particular to PNG.
  write("damaged.png", damaged);
  write("header_only.png", std::vector<char>(bytes.begin(), bytes.begin() + 8));

  for (const char* name : {"missing.png", "damaged.png", "header_only.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPicture(path.c_str()), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_STREQ(PictureName(-1), "-1");
  write("missing.png", bytes);
  const int loaded = LoadPicture((dir + "/missing.png").c_str());
  EXPECT_GT(loaded, 0);
  BlitPicture(0, 0, loaded, 0);
  EXPECT_EQ(At(3, 3), 0x010203u);
}

// Loading a path again hands back the first handle and keeps no second copy.
TEST_F(Canvas, SamePathSameHandleNoGrowth) {
  const std::string a = dir + "/a.png", b = dir + "/b.png";
  WritePng(a, 8, 8, PNG_COLOR_TYPE_RGB, 8, false, std::vector<Rgba>(64, {9, 9, 9, 255}));
  WritePng(b, 8, 8, PNG_COLOR_TYPE_RGB, 8, false, std::vector<Rgba>(64, {7, 7, 7, 255}));
  const int first = LoadPicture(a.c_str());
  const int other = LoadPicture(b.c_str());
  EXPECT_GT(first, 0);
  EXPECT_NE(first, other);
  EXPECT_EQ(PictureName(first), a);
  EXPECT_STREQ(PictureName(0), "0");
  // The heap in use is the same after a few and after many more reloads (malloc's per-thread
  // cache makes the first reloads look like growth; ASan reports zero throughout).
  int again[500];
  for (int i = 0; i < 10; ++i) again[i] = LoadPicture(a.c_str());
  const size_t settled = mallinfo2().uordblks;
  for (int i = 10; i < 500; ++i) again[i] = LoadPicture(a.c_str());
  EXPECT_EQ(mallinfo2().uordblks, settled);
  for (int handle : again) EXPECT_EQ(handle, first);
}

struct ClipCase {
  const char* name;
  int x, y, srcX, srcY, w, h;      // the call (w < 0: BlitPicture of the whole picture)
  int destX, destY, destW, destH;  // where pixels must land
  int fromX, fromY;                // the source pixel at (destX, destY)
};

// Source clipped to the picture with the inside part at its own place, destination to the canvas.
TEST_F(Canvas, BlitClipsSourceAndDestination) {
  constexpr int PW = 6, PH = 5;
  const int handle = CoordinatePicture(PW, PH);
  ASSERT_GT(handle, 0);
  const ClipCase cases[] = {
      {"whole", 10, 20, 0, 0, -1, -1, 10, 20, PW, PH, 0, 0},
      {"inner rect", 10, 20, 1, 2, 3, 2, 10, 20, 3, 2, 1, 2},
      {"negative source y draws lower", 10, 20, 0, -2, PW, PH, 10, 22, PW, PH - 2, 0, 0},
      {"negative source x draws further right", 10, 20, -3, 0, 4, 2, 13, 20, 1, 2, 0, 0},
      {"source past right and bottom", 10, 20, 4, 3, 5, 5, 10, 20, 2, 2, 4, 3},
      {"source entirely right", 10, 20, PW, 0, 4, 4, 0, 0, 0, 0, 0, 0},
      {"source entirely above", 10, 20, 0, -PH, 4, PH, 0, 0, 0, 0, 0, 0},
      {"zero width", 10, 20, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0},
      {"negative height", 10, 20, 0, 0, 3, -3, 0, 0, 0, 0, 0, 0},
      {"left edge", -2, 20, 0, 0, -1, -1, 0, 20, PW - 2, PH, 2, 0},
      {"top edge", 10, -3, 0, 0, -1, -1, 10, 0, PW, PH - 3, 0, 3},
      {"right edge", CANVAS_WIDTH - 2, 20, 0, 0, -1, -1, CANVAS_WIDTH - 2, 20, 2, PH, 0, 0},
      {"bottom edge", 10, CANVAS_HEIGHT - 1, 0, 0, -1, -1, 10, CANVAS_HEIGHT - 1, PW, 1, 0, 0},
      {"top-left corner with rect", -1, -1, 1, 1, 3, 3, 0, 0, 2, 2, 2, 2},
      {"off the canvas", -100, 500, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0},
      {"huge rect far off", 10, 20, -2000000000, -2000000000, 2100000000, 2100000000, 0, 0, 0, 0,
       0, 0},
      {"huge offsets that cancel", -1999999990, 20, -2000000000, 0, 2100000000, PH, 10, 20, PW, PH,
       0, 0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBackBuffer();
    if (c.w < 0)
      BlitPicture(c.x, c.y, handle, 1);
    else
      BlitPictureRect(c.x, c.y, c.srcX, c.srcY, c.w, c.h, handle, 1, 0);
    for (int y = 0; y < CANVAS_HEIGHT; ++y)
      for (int x = 0; x < CANVAS_WIDTH; ++x) {
        const bool inside = x >= c.destX && x < c.destX + c.destW && y >= c.destY &&
                            y < c.destY + c.destH;
        const uint32_t want = inside ? uint32_t(c.fromX + x - c.destX + 1) << 16 |
                                           uint32_t(c.fromY + y - c.destY + 1) << 8 | 0x80
                                     : 0;
        if (At(x, y) != want) {
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " got " << At(x, y) << " want "
                        << want;
          return;
        }
      }
  }
}

// transparent 1 skips exact black and weighs by the picture's alpha; 0 draws every pixel opaque.
TEST_F(Canvas, TransparentFlag) {
  const std::string path = dir + "/mixed.png";
  const std::vector<Rgba> truth = {{0, 0, 0, 255}, {1, 0, 0, 255}, {0, 0, 1, 255},
                                   {255, 255, 255, 0}, {200, 100, 50, 128}, {0, 0, 0, 0}};
  WritePng(path, 6, 1, PNG_COLOR_TYPE_RGBA, 8, false, truth);
  const int handle = LoadPicture(path.c_str());
  Fill(0x102030);
  BlitPicture(0, 0, handle, 1);
  BlitPicture(0, 1, handle, 0);
  const uint32_t keyed[] = {0x102030, 0x010000, 0x000001, 0x102030, 0x6c4231, 0x102030};
  const uint32_t opaque[] = {0, 0x010000, 0x000001, 0xffffff, 0xc86432, 0};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(At(x, 0), keyed[x]) << x;
    EXPECT_EQ(At(x, 1), opaque[x]) << x;
  }
  EXPECT_EQ(CanvasPixels()[0] >> 24, 0xffu);  // the canvas itself stays opaque
}

struct BlendCase {
  int mode, param;
  uint32_t want;  // white drawn over 0x0000c8
};

// SetBlend applies to blits and pixels alike; the parameter is clamped, mode 0 ignores it.
TEST_F(Canvas, BlendScalesOpacity) {
  const std::string path = dir + "/white.png";
  WritePng(path, 2, 2, PNG_COLOR_TYPE_RGB, 8, false, std::vector<Rgba>(4, {255, 255, 255, 255}));
  const int handle = LoadPicture(path.c_str());
  const BlendCase cases[] = {
      {0, 255, 0xffffff}, {0, 10, 0xffffff},    {1, 255, 0xffffff}, {1, 300, 0xffffff},
      {1, 128, 0x8080e4}, {1, 0, 0x0000c8},     {1, -40, 0x0000c8}, {1, 1, 0x0101c8},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " param " << c.param);
    SetBlend(0, 255);
    Fill(0x0000c8);
    SetBlend(c.mode, c.param);
    BlitPicture(0, 0, handle, 1);
    BlitPictureRect(4, 0, 0, 0, 1, 1, handle, 0, 0);
    PlotPixel(8, 0, MakeColor(255, 255, 255));
    EXPECT_EQ(At(0, 0), c.want);
    EXPECT_EQ(At(4, 0), c.want);
    EXPECT_EQ(At(8, 0), c.want);
    EXPECT_EQ(At(12, 0), 0x0000c8u);
  }
  // The setting stays until changed, and combines with the picture's own alpha.
  const std::string half = dir + "/half.png";
  WritePng(half, 1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {{255, 255, 255, 128}});
  SetBlend(0, 255);
  ClearBackBuffer();
  SetBlend(1, 128);
  BlitPicture(0, 0, LoadPicture(half.c_str()), 1);
  EXPECT_EQ(At(0, 0), 0x404040u);
}

// A sheet cut into numbered tiles: tile n at 16 * (n % 22), 16 * (n / 22), each a view.
TEST_F(Canvas, TilesNumberedRowByRow) {
  constexpr int COLS = 22, ROWS = 3, TILE = 16, TOTAL = COLS * ROWS;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, COLS * TILE, ROWS * TILE, 24,
                                                      SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(sheet, nullptr);
  // Tile n is filled with colour n + 1 in red; its pixel (1, 0) is marked green.
  for (int n = 0; n < TOTAL; ++n) {
    SDL_Rect tile{TILE * (n % COLS), TILE * (n / COLS), TILE, TILE};
    SDL_FillRect(sheet, &tile, SDL_MapRGB(sheet->format, Uint8(n + 1), 0, 0));
    SDL_Rect mark{tile.x + 1, tile.y, 1, 1};
    SDL_FillRect(sheet, &mark, SDL_MapRGB(sheet->format, Uint8(n + 1), 0xff, 0));
  }
  const std::string path = dir + "/sheet.bmp";
  ASSERT_EQ(SDL_SaveBMP(sheet, path.c_str()), 0);
  SDL_FreeSurface(sheet);

  int handles[TOTAL + 2];
  ASSERT_EQ(LoadPictureTiles(path.c_str(), TOTAL + 2, COLS, ROWS, TILE, TILE, handles), 0);
  EXPECT_EQ(handles[TOTAL], -1);  // past the rows the sheet has
  for (int n : {0, 1, 21, 22, 23, 43, 44, TOTAL - 1}) {
    SCOPED_TRACE(n);
    ASSERT_GT(handles[n], 0);
    EXPECT_EQ(PictureName(handles[n]), path + "#" + std::to_string(n));
    ClearBackBuffer();
    BlitPicture(100, 100, handles[n], 0);
    EXPECT_EQ(At(100, 100), uint32_t(n + 1) << 16);
    EXPECT_EQ(At(101, 100), uint32_t(n + 1) << 16 | 0xff00);
    EXPECT_EQ(At(115, 115), uint32_t(n + 1) << 16);
    EXPECT_EQ(At(116, 100), 0u);
    EXPECT_EQ(At(100, 116), 0u);
    // A rectangle reaching past the tile stops at the tile's edge, not at the sheet's.
    ClearBackBuffer();
    BlitPictureRect(0, 0, 10, 10, TILE, TILE, handles[n], 0, 0);
    EXPECT_EQ(At(5, 5), uint32_t(n + 1) << 16);
    EXPECT_EQ(At(6, 0), 0u);
    EXPECT_EQ(At(0, 6), 0u);
  }
  int again[TOTAL + 2];
  for (int i = 0; i < 10; ++i)
    LoadPictureTiles(path.c_str(), TOTAL + 2, COLS, ROWS, TILE, TILE, again);
  const size_t settled = mallinfo2().uordblks;
  for (int i = 0; i < 200; ++i)
    LoadPictureTiles(path.c_str(), TOTAL + 2, COLS, ROWS, TILE, TILE, again);
  // Never more: the allocator may hand a few bytes of its own back meanwhile.
  EXPECT_LE(mallinfo2().uordblks, settled);
  EXPECT_TRUE(std::equal(handles, handles + TOTAL + 2, again));

  int missing[4] = {7, 7, 7, 7};
  const std::string absent = dir + "/absent.bmp";
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadPictureTiles(absent.c_str(), 4, 2, 2, TILE, TILE, missing), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(absent), std::string::npos);
  for (int h : missing) EXPECT_EQ(h, -1);
}

// Writes a BMP file header and BITMAPINFOHEADER for a 24-bit width x height picture, followed by
// `dataBytes` bytes of pixel data (fewer than the header promises makes it a cut-off file).
void WriteBmpHeader(const std::string& path, int32_t width, int32_t height, size_t dataBytes) {
  std::vector<uint8_t> bytes(54 + dataBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, uint32_t(bytes.size()));
  put32(10, 54);  // pixel data offset
  put32(14, 40);  // BITMAPINFOHEADER
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  bytes[26] = 1;   // planes
  bytes[28] = 24;  // bits per pixel
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// A damaged header claiming a huge picture is refused before anything that size is allocated,
// the same limit for BMP sheets as for PNG pictures; a normal sheet still loads.
TEST_F(Canvas, OversizedPicturesAreRefused) {
  constexpr int LIMIT = int(PICTURE_MAX_SIDE);
  struct Sheet {
    const char* name;
    int32_t width, height;
    size_t dataBytes;
    int result;
  } sheets[] = {
      {"wide", LIMIT + 1, 1, size_t(LIMIT + 1) * 3 + 1, -1},
      {"tall top-down", 1, -(LIMIT + 1), size_t(LIMIT + 1) * 4, -1},
      {"huge and cut off", 100000, 100000, 64, -1},
      {"at the limit", LIMIT, 1, size_t(LIMIT) * 3, 0},
  };
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.name);
    const std::string path = dir + "/" + s.name + ".bmp";
    WriteBmpHeader(path, s.width, s.height, s.dataBytes);
    int handles[2] = {7, 7};
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPictureTiles(path.c_str(), 2, 2, 1, 16, 16, handles), s.result);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), s.result == 0 ? 0 : 1) << err;
    if (s.result != 0) {
      EXPECT_EQ(handles[0], -1);
    }
  }
  const std::string wide = dir + "/wide.png";
  WritePng(wide, LIMIT + 1, 1, PNG_COLOR_TYPE_GRAY, 1, false,
           std::vector<Rgba>(LIMIT + 1, Rgba{0, 0, 0, 255}));
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadPicture(wide.c_str()), -1);
  testing::internal::GetCapturedStderr();
}

// Handles that are not valid draw nothing.
TEST_F(Canvas, InvalidHandlesDrawNothing) {
  ASSERT_GT(CoordinatePicture(2, 2), 0);
  for (int handle : {0, -1, 99999, -7}) {
    EXPECT_EQ(BlitPicture(0, 0, handle, 0), -1);
    EXPECT_EQ(BlitPictureRect(0, 0, 0, 0, 2, 2, handle, 0, 0), -1);
  }
  EXPECT_EQ(At(0, 0), 0u);
}

// After LibEnd nothing loads or draws.
TEST_F(Canvas, OperationsAfterLibEndAreNoOps) {
  const int handle = CoordinatePicture(2, 2);
  ASSERT_GT(handle, 0);
  LibEnd();
  const std::vector<uint32_t> before(CanvasPixels(), CanvasPixels() + CANVAS_WIDTH * CANVAS_HEIGHT);
  const std::string path = dir + "/coords.png";
  EXPECT_EQ(LoadPicture(path.c_str()), -1);
  int tiles[2] = {5, 5};
  EXPECT_EQ(LoadPictureTiles(path.c_str(), 2, 1, 2, 1, 1, tiles), -1);
  EXPECT_EQ(BlitPicture(0, 0, handle, 0), -1);
  EXPECT_EQ(BlitPictureRect(0, 0, 0, 0, 2, 2, handle, 0, 0), -1);
  EXPECT_EQ(PlotPixel(5, 5, 0xffffff), -1);
  EXPECT_EQ(SetBlend(1, 0), -1);
  EXPECT_EQ(ClearBackBuffer(), -1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), CanvasPixels()));
}

}  // namespace
