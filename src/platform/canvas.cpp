// canvas.cpp -- the software framebuffer, pictures, tiles, blits, blend and pixels.
//
// A picture is decoded once per path and kept for the whole run. A handle is a view of a picture:
// the whole of it for LoadPicture, one tile's rectangle for LoadPictureTiles, so a tile is no copy.
// Handle h is views[h - 1]; loading a path again hands back the handles of the first load.
#include "canvas.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "blit_loops.h"
#include "picture_decode.h"
#include "picture_prefetch.h"
#include "platform.h"
#include "run_state.h"
#include "text_observer.h"
#include "trace.h"

namespace {

constexpr int FULL_ALPHA = 255;
constexpr int BLEND_ALPHA = 1;  // SetBlend mode that scales opacity

struct Picture {
  DecodedPicture decoded;
  bool opaqueOutsideKey;  // every pixel that is not black has alpha 255
};

struct View {
  int picture;  // index into pictures
  int x, y, w, h;
  std::string_view name;  // in viewNames, followed by a NUL
};

uint32_t pixels[CANVAS_WIDTH * CANVAS_HEIGHT];
std::vector<Picture> pictures;
std::vector<View> views;
// The views' names. An element never moves, so the views' names can point into it; a tile sheet's
// names share one element, one after the other with a NUL after each.
std::deque<std::string> viewNames;
std::map<std::string, int, std::less<>> pictureHandles;            // path -> whole picture
std::map<std::string, std::vector<int>, std::less<>> tileHandles;  // path and cut -> tiles
int blendOpacity = FULL_ALPHA;
std::function<void(const BlitCall&)> blitWatch;

const View* FindView(int handle) {
  if (handle <= 0 || handle > int(views.size())) return nullptr;
  return &views[handle - 1];
}

int AddView(int picture, int x, int y, int w, int h, std::string_view name) {
  views.push_back(View{picture, x, y, w, h, name});
  return int(views.size());
}

// Flags the picture once, so that colour-keyed blits of it need no per-pixel alpha.
int AddPicture(DecodedPicture&& decoded) {
  const bool opaque = OpaqueOutsideKey(decoded.pixels.data(), decoded.pixels.size());
  pictures.push_back(Picture{std::move(decoded), opaque});
  return int(pictures.size()) - 1;
}

// Puts rgb at a canvas index with the pixel's own alpha times the blend opacity.
void PutPixel(int index, uint32_t rgb, int alpha) {
  const uint32_t a = Div255(uint32_t(alpha * blendOpacity));
  if (a == FULL_ALPHA)
    pixels[index] = PIXEL_OPAQUE | (rgb & PIXEL_RGB);
  else if (a > 0)
    pixels[index] = MixPixel(rgb, pixels[index], a);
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

// The request for drawing the width x height part of a view at (srcX, srcY) with that corner at
// (x, y), clipped to the view, the picture and the canvas.
BlitCall MakeBlitCall(int x, int y, int srcX, int srcY, int width, int height, int handle,
                      const View& view, int transparent, int mirrored) {
  const Picture& picture = pictures[view.picture];
  const int pw = picture.decoded.width, ph = picture.decoded.height;
  BlitCall call{.handle = handle,
                .picture = picture.decoded.pixels.data(),
                .pictureWidth = pw,
                .pictureHeight = ph,
                .viewX = view.x,
                .viewY = view.y,
                .viewWidth = view.w,
                .viewHeight = view.h,
                .x = x,
                .y = y,
                .srcX = srcX,
                .srcY = srcY,
                .width = width,
                .height = height,
                .transparent = transparent != 0,
                .mirrored = mirrored != 0,
                .opaqueOutsideKey = picture.opaqueOutsideKey,
                .opacity = blendOpacity};
  long long sx = (long long)view.x + srcX, sy = (long long)view.y + srcY, w = width, h = height;
  long long dx = x, dy = y;
  long long loX = std::max(view.x, 0), hiX = std::min(view.x + view.w, pw);
  // Mirrored, the source runs right to left: clip it as the reflected axis -1 - column.
  if (call.mirrored) {
    sx = -(sx + w);
    std::swap(loX, hiX);
    loX = -loX;
    hiX = -hiX;
  }
  if (!ClipSpan(sx, w, dx, loX, hiX) ||
      !ClipSpan(sy, h, dy, std::max(view.y, 0), std::min(view.y + view.h, ph)) ||
      !ClipSpan(dx, w, sx, 0, CANVAS_WIDTH) || !ClipSpan(dy, h, sy, 0, CANVAS_HEIGHT))
    return call;
  call.clipSrcX = int(call.mirrored ? -1 - sx : sx);
  call.clipSrcY = int(sy);
  call.clipX = int(dx);
  call.clipY = int(dy);
  call.clipWidth = int(w);
  call.clipHeight = int(h);
  return call;
}

// Picks the loop for the kind of blit.
void DrawRect(const BlitRect& rect, bool transparent, bool opaqueOutsideKey, int opacity) {
  if (opacity <= 0) return;
  if (!transparent)
    opacity == FULL_ALPHA ? CopyRect(rect) : MixRect(rect, opacity);
  else if (!opaqueOutsideKey)
    KeyAlphaRect(rect, opacity);
  else
    opacity == FULL_ALPHA ? KeyCopyRect(rect) : KeyMixRect(rect, opacity);
}

void Blit(int x, int y, int srcX, int srcY, int width, int height, int handle, const View& view,
          int transparent, int mirrored) {
  const BlitCall call =
      MakeBlitCall(x, y, srcX, srcY, width, height, handle, view, transparent, mirrored);
  if (blitWatch) blitWatch(call);
  CanvasBlitInto(pixels, call);
}

// PictureName with its length, for the trace.
std::string_view TracedName(int handle) {
  if (handle == 0) return "0";
  const View* view = FindView(handle);
  return view ? view->name : "-1";
}

}  // namespace

void PlatformDrew() {
  if (libState == LibState::Running && !backBufferSelected)
    backend::Show(CanvasPixels(), CANVAS_WIDTH, CANVAS_HEIGHT, false);
}

void CanvasWatchBlits(std::function<void(const BlitCall&)> watch) { blitWatch = std::move(watch); }

// A mirrored row is turned round into a scratch row first, then drawn like any other.
void CanvasBlitInto(uint32_t* target, const BlitCall& call) {
  if (call.clipWidth <= 0 || call.clipHeight <= 0) return;
  const uint32_t* src = call.picture + size_t(call.clipSrcY) * call.pictureWidth + call.clipSrcX;
  uint32_t* dst = target + size_t(call.clipY) * CANVAS_WIDTH + call.clipX;
  if (!call.mirrored) {
    DrawRect(BlitRect{dst, CANVAS_WIDTH, src, call.pictureWidth, call.clipWidth, call.clipHeight},
             call.transparent, call.opaqueOutsideKey, call.opacity);
    return;
  }
  uint32_t turned[CANVAS_WIDTH];
  for (int row = 0; row < call.clipHeight; ++row) {
    const uint32_t* from = src + size_t(row) * call.pictureWidth;
    for (int i = 0; i < call.clipWidth; ++i) turned[i] = from[-i];
    DrawRect(BlitRect{dst + row * CANVAS_WIDTH, CANVAS_WIDTH, turned, 0, call.clipWidth, 1},
             call.transparent, call.opaqueOutsideKey, call.opacity);
  }
}

const uint32_t* CanvasPixels() { return pixels; }

void CanvasClear() {
  FillPixels(pixels, CANVAS_WIDTH * CANVAS_HEIGHT, PIXEL_OPAQUE);
  if (GetTextObserver().cleared != nullptr) GetTextObserver().cleared();
}

void CanvasBlendPixel(int x, int y, uint32_t rgb, int alpha) {
  if (x < 0 || y < 0 || x >= CANVAS_WIDTH || y >= CANVAS_HEIGHT) return;
  PutPixel(y * CANVAS_WIDTH + x, rgb, std::clamp(alpha, 0, FULL_ALPHA));
}

const char* PictureName(int handle) { return TracedName(handle).data(); }

int LoadPicture(const char* path) {
  if (!PlatformRunning() || path == nullptr) return -1;
  TraceCall("LoadPicture", path);
  auto known = pictureHandles.find(path);
  if (known != pictureHandles.end()) return known->second;
  DecodedPicture decoded;
  std::string error;
  if (!DecodePicture(path, PictureFormat::Png, &decoded, &error)) {
    fprintf(stderr, "varnox: cannot load picture %s: %s\n", path, error.c_str());
    return -1;
  }
  const int width = decoded.width, height = decoded.height;
  const int handle =
      AddView(AddPicture(std::move(decoded)), 0, 0, width, height, viewNames.emplace_back(path));
  pictureHandles.emplace(path, handle);
  return handle;
}

int LoadPictureTiles(const char* path, int total, int columns, int rows, int tileWidth,
                     int tileHeight, int* handles) {
  if (!PlatformRunning() || path == nullptr || handles == nullptr || total <= 0) return -1;
  TraceCall("LoadPictureTiles", path, total, columns, rows, tileWidth, tileHeight);
  std::fill(handles, handles + total, -1);
  if (columns <= 0 || rows <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

  char key[512];  // the same path cut the same way
  snprintf(key, sizeof key, "%s %d %d %d %d %d", path, total, columns, rows, tileWidth,
           tileHeight);
  auto known = tileHandles.find(std::string_view(key));
  if (known != tileHandles.end()) {
    std::copy(known->second.begin(), known->second.end(), handles);
    return 0;
  }
  DecodedPicture decoded;
  std::string error;
  if (!DecodePicture(path, PictureFormat::Bmp, &decoded, &error)) {
    fprintf(stderr, "varnox: cannot load picture %s: %s\n", path, error.c_str());
    return -1;
  }
  const int picture = AddPicture(std::move(decoded));
  std::vector<int>& cut = tileHandles[key];
  const int tiles = int(std::min<long long>(total, (long long)columns * rows));
  // Tile n is named "path#n". The names go into one string sized for all of them (zeros, so each
  // is followed by a NUL), which never grows, so the views may point into it as it fills.
  const size_t pathLength = strlen(path);
  constexpr int INT_DIGITS = 10;
  std::string& names =
      viewNames.emplace_back(size_t(tiles) * (pathLength + 1 + INT_DIGITS + 1), '\0');
  char* at = names.data();
  views.reserve(views.size() + size_t(tiles));
  cut.reserve(size_t(total));
  for (int n = 0; n < tiles; ++n) {
    char* const name = at;
    at = std::copy_n(path, pathLength, at);
    *at++ = '#';
    at = std::to_chars(at, at + INT_DIGITS, n).ptr;
    cut.push_back(AddView(picture, tileWidth * (n % columns), tileHeight * (n / columns),
                          tileWidth, tileHeight, std::string_view(name, size_t(at - name))));
    ++at;  // past the NUL
  }
  cut.resize(total, -1);  // tiles beyond columns x rows do not exist
  std::copy(cut.begin(), cut.end(), handles);
  return 0;
}

int BlitPicture(int x, int y, int handle, int transparent) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPicture")) TraceCall("BlitPicture", x, y, TracedName(handle), transparent);
  const View* view = FindView(handle);
  if (!view) return -1;
  Blit(x, y, 0, 0, view->w, view->h, handle, *view, transparent, 0);
  PlatformDrew();
  return 0;
}

// Mirrored draws the rectangle flipped left to right.
int BlitPictureRect(int x, int y, int srcX, int srcY, int width, int height, int handle,
                    int transparent, int mirrored) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPictureRect"))
    TraceCall("BlitPictureRect",
              x, y, srcX, srcY, width, height, TracedName(handle), transparent, mirrored);
  const View* view = FindView(handle);
  if (!view) return -1;
  Blit(x, y, srcX, srcY, width, height, handle, *view, transparent, mirrored);
  PlatformDrew();
  return 0;
}

int PlotPixel(int x, int y, unsigned color) {
  if (!PlatformRunning()) return -1;
  TraceCall("PlotPixel", x, y, TraceColour(color));
  CanvasBlendPixel(x, y, color, FULL_ALPHA);
  PlatformDrew();
  return 0;
}

int CanvasBlendOpacity() { return blendOpacity; }

bool CanvasRestoreBlendOpacity(int opacity) {
  if (opacity < 0 || opacity > FULL_ALPHA) return false;
  blendOpacity = opacity;
  return true;
}

// Mode 1 scales the opacity of all later drawing by param / 255; any other mode draws opaque.
int SetBlend(int mode, int param) {
  if (!PlatformRunning()) return -1;
  TraceCall("SetBlend", mode, param);
  blendOpacity = mode == BLEND_ALPHA ? std::clamp(param, 0, FULL_ALPHA) : FULL_ALPHA;
  return 0;
}
