// canvas.cpp -- the software framebuffer, pictures, tiles, blits, blend and pixels.
//
// A picture is decoded once per path and kept for the whole run. A handle is a view of a picture:
// the whole of it for LoadPicture, one tile's rectangle for LoadPictureTiles, so a tile is no copy.
// Handle h is views[h - 1]; loading a path again hands back the handles of the first load.
#include "canvas.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "lifecycle.h"
#include "picture_decode.h"
#include "platform.h"
#include "trace.h"

namespace {

constexpr uint32_t OPAQUE = 0xff000000u;
constexpr uint32_t RGB_MASK = 0x00ffffffu;
constexpr int FULL_ALPHA = 255;
constexpr int BLEND_ALPHA = 1;  // SetBlend mode that scales opacity

struct View {
  int picture;  // index into pictures
  int x, y, w, h;
  std::string name;
};

uint32_t pixels[CANVAS_WIDTH * CANVAS_HEIGHT];
std::vector<DecodedPicture> pictures;
std::vector<View> views;
std::map<std::string, int> pictureHandles;            // path -> handle of the whole picture
std::map<std::string, std::vector<int>> tileHandles;  // path and cut -> tile handles
int blendOpacity = FULL_ALPHA;

const View* FindView(int handle) {
  if (handle <= 0 || handle > int(views.size())) return nullptr;
  return &views[handle - 1];
}

int AddView(int picture, int x, int y, int w, int h, std::string name) {
  views.push_back(View{picture, x, y, w, h, std::move(name)});
  return int(views.size());
}

int AddPicture(DecodedPicture&& decoded) {
  pictures.push_back(std::move(decoded));
  return int(pictures.size()) - 1;
}

// Mixes src over dst with opacity a (0-255), per channel: (src*a + dst*(255-a) + 127) / 255, i.e.
// the exact value rounded to the nearest integer, so a = 255 gives src and a = 0 gives dst exactly.
uint32_t Mix(uint32_t src, uint32_t dst, int a) {
  uint32_t out = OPAQUE;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = int(src >> shift) & 0xff;
    const int d = int(dst >> shift) & 0xff;
    out |= uint32_t((s * a + d * (FULL_ALPHA - a) + 127) / FULL_ALPHA) << shift;
  }
  return out;
}

// Puts rgb at a canvas index with the pixel's own alpha times the blend opacity (same rounding).
void PutPixel(int index, uint32_t rgb, int alpha) {
  const int a = (alpha * blendOpacity + 127) / FULL_ALPHA;
  if (a == FULL_ALPHA)
    pixels[index] = OPAQUE | (rgb & RGB_MASK);
  else if (a > 0)
    pixels[index] = Mix(rgb, pixels[index], a);
}

void TraceLoad(const char* operation, const char* args) {
  if (TraceOn(operation)) TraceLine(operation, args);
}

// Clips [start, start + length) of a source axis to [lo, hi) and moves dest along with it.
bool ClipSpan(long long& start, long long& length, long long& dest, long long lo, long long hi) {
  if (start < lo) {
    length -= lo - start;
    dest += lo - start;
    start = lo;
  }
  length = std::min(length, hi - start);
  return length > 0;
}

// Draws the width x height part of a view at (srcX, srcY) with that corner at (x, y).
void Blit(int x, int y, long long srcX, long long srcY, long long width, long long height,
          const View& view, int transparent) {
  const DecodedPicture& picture = pictures[view.picture];
  long long sx = view.x + srcX, sy = view.y + srcY, w = width, h = height, dx = x, dy = y;
  // Source: inside the view and inside the picture; destination: inside the canvas.
  if (!ClipSpan(sx, w, dx, std::max(view.x, 0), std::min(view.x + view.w, picture.width)) ||
      !ClipSpan(sy, h, dy, std::max(view.y, 0), std::min(view.y + view.h, picture.height)) ||
      !ClipSpan(dx, w, sx, 0, CANVAS_WIDTH) || !ClipSpan(dy, h, sy, 0, CANVAS_HEIGHT))
    return;
  for (long long row = 0; row < h; ++row) {
    const uint32_t* src = &picture.pixels[size_t(sy + row) * picture.width + size_t(sx)];
    const int dest = int((dy + row) * CANVAS_WIDTH + dx);
    for (long long col = 0; col < w; ++col) {
      const uint32_t p = src[col];
      if (!transparent)
        PutPixel(dest + int(col), p, FULL_ALPHA);
      else if ((p & RGB_MASK) != 0)
        PutPixel(dest + int(col), p, int(p >> 24));
    }
  }
}

}  // namespace

const uint32_t* CanvasPixels() { return pixels; }

void CanvasClear() { std::fill(std::begin(pixels), std::end(pixels), OPAQUE); }

void CanvasBlendPixel(int x, int y, uint32_t rgb, int alpha) {
  if (x < 0 || y < 0 || x >= CANVAS_WIDTH || y >= CANVAS_HEIGHT) return;
  PutPixel(y * CANVAS_WIDTH + x, rgb, std::clamp(alpha, 0, FULL_ALPHA));
}

const char* PictureName(int handle) {
  if (handle == 0) return "0";
  const View* view = FindView(handle);
  return view ? view->name.c_str() : "-1";
}

int LoadPicture(const char* path) {
  if (!PlatformRunning() || path == nullptr) return -1;
  TraceLoad("LoadPicture", path);
  auto known = pictureHandles.find(path);
  if (known != pictureHandles.end()) return known->second;
  DecodedPicture decoded;
  std::string error;
  if (!DecodePng(path, &decoded, &error)) {
    fprintf(stderr, "varnox: cannot load picture %s: %s\n", path, error.c_str());
    return -1;
  }
  const int width = decoded.width, height = decoded.height;
  const int handle = AddView(AddPicture(std::move(decoded)), 0, 0, width, height, path);
  pictureHandles.emplace(path, handle);
  return handle;
}

int LoadPictureTiles(const char* path, int total, int columns, int rows, int tileWidth,
                     int tileHeight, int* handles) {
  if (!PlatformRunning() || path == nullptr || handles == nullptr || total <= 0) return -1;
  char args[512];
  snprintf(args, sizeof args, "%s %d %d %d %d %d", path, total, columns, rows, tileWidth,
           tileHeight);
  TraceLoad("LoadPictureTiles", args);
  std::fill(handles, handles + total, -1);
  if (columns <= 0 || rows <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

  const std::string key = args;  // the same path cut the same way
  auto known = tileHandles.find(key);
  if (known != tileHandles.end()) {
    std::copy(known->second.begin(), known->second.end(), handles);
    return 0;
  }
  DecodedPicture decoded;
  std::string error;
  if (!DecodeBmp(path, &decoded, &error)) {
    fprintf(stderr, "varnox: cannot load picture %s: %s\n", path, error.c_str());
    return -1;
  }
  const int picture = AddPicture(std::move(decoded));
  std::vector<int>& cut = tileHandles[key];
  const int tiles = int(std::min<long long>(total, (long long)columns * rows));
  for (int n = 0; n < tiles; ++n)
    cut.push_back(AddView(picture, tileWidth * (n % columns), tileHeight * (n / columns),
                          tileWidth, tileHeight, std::string(path) + "#" + std::to_string(n)));
  cut.resize(total, -1);  // tiles beyond columns x rows do not exist
  std::copy(cut.begin(), cut.end(), handles);
  return 0;
}

int BlitPicture(int x, int y, int handle, int transparent) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPicture")) {
    char args[512];
    snprintf(args, sizeof args, "%d %d %s %d", x, y, PictureName(handle), transparent);
    TraceLine("BlitPicture", args);
  }
  const View* view = FindView(handle);
  if (!view) return -1;
  Blit(x, y, 0, 0, view->w, view->h, *view, transparent);
  PlatformDrew();
  return 0;
}

// Mirrored is accepted and ignored: the game always passes 0.
int BlitPictureRect(int x, int y, int srcX, int srcY, int width, int height, int handle,
                    int transparent, int mirrored) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPictureRect")) {
    char args[512];
    snprintf(args, sizeof args, "%d %d %d %d %d %d %s %d %d", x, y, srcX, srcY, width, height,
             PictureName(handle), transparent, mirrored);
    TraceLine("BlitPictureRect", args);
  }
  const View* view = FindView(handle);
  if (!view) return -1;
  Blit(x, y, srcX, srcY, width, height, *view, transparent);
  PlatformDrew();
  return 0;
}

int PlotPixel(int x, int y, unsigned color) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("PlotPixel")) {
    char args[64];
    snprintf(args, sizeof args, "%d %d #%06x", x, y, color & RGB_MASK);
    TraceLine("PlotPixel", args);
  }
  CanvasBlendPixel(x, y, color, FULL_ALPHA);
  PlatformDrew();
  return 0;
}

// Mode 1 scales the opacity of all later drawing by param / 255; any other mode draws opaque.
int SetBlend(int mode, int param) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("SetBlend")) {
    char args[64];
    snprintf(args, sizeof args, "%d %d", mode, param);
    TraceLine("SetBlend", args);
  }
  blendOpacity = mode == BLEND_ALPHA ? std::clamp(param, 0, FULL_ALPHA) : FULL_ALPHA;
  return 0;
}
