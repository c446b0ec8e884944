// canvas.cpp -- the software framebuffer, pictures, tiles, blits, blend and pixels.
// Placeholder: keeps the framebuffer and traces the calls; pictures are not decoded yet.
#include "canvas.h"

#include <cstdio>

#include "lifecycle.h"
#include "platform.h"
#include "trace.h"

namespace {
uint32_t pixels[CANVAS_WIDTH * CANVAS_HEIGHT];
}

const uint32_t* CanvasPixels() { return pixels; }

void CanvasClear() {
  for (uint32_t& p : pixels) p = 0;
}

void CanvasBlendPixel(int, int, uint32_t, int) {}

const char* PictureName(int handle) { return handle == 0 ? "0" : "-1"; }

int LoadPicture(const char* path) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("LoadPicture")) {
    char args[512];
    snprintf(args, sizeof args, "%s", path);
    TraceLine("LoadPicture", args);
  }
  return -1;
}

int LoadPictureTiles(const char* path, int total, int columns, int rows, int tileWidth,
                     int tileHeight, int* handles) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("LoadPictureTiles")) {
    char args[512];
    snprintf(args, sizeof args, "%s %d %d %d %d %d", path, total, columns, rows, tileWidth,
             tileHeight);
    TraceLine("LoadPictureTiles", args);
  }
  for (int i = 0; i < total; ++i) handles[i] = -1;
  return -1;
}

int BlitPicture(int x, int y, int handle, int transparent) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPicture")) {
    char args[512];
    snprintf(args, sizeof args, "%d %d %s %d", x, y, PictureName(handle), transparent);
    TraceLine("BlitPicture", args);
  }
  PlatformDrew();
  return 0;
}

int BlitPictureRect(int x, int y, int srcX, int srcY, int width, int height, int handle,
                    int transparent, int mirrored) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("BlitPictureRect")) {
    char args[512];
    snprintf(args, sizeof args, "%d %d %d %d %d %d %s %d %d", x, y, srcX, srcY, width, height,
             PictureName(handle), transparent, mirrored);
    TraceLine("BlitPictureRect", args);
  }
  PlatformDrew();
  return 0;
}

int PlotPixel(int x, int y, unsigned color) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("PlotPixel")) {
    char args[64];
    snprintf(args, sizeof args, "%d %d #%06x", x, y, color & 0xffffff);
    TraceLine("PlotPixel", args);
  }
  PlatformDrew();
  return 0;
}

int SetBlend(int mode, int param) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("SetBlend")) {
    char args[64];
    snprintf(args, sizeof args, "%d %d", mode, param);
    TraceLine("SetBlend", args);
  }
  return 0;
}
