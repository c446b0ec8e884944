// canvas.h -- the 240x320 ARGB software framebuffer shared by both backends, and the picture table.
#pragma once

#include <cstdint>
#include <functional>

constexpr int CANVAS_WIDTH = 240;
constexpr int CANVAS_HEIGHT = 320;

// The framebuffer, row by row from the top, 0xAARRGGBB. Every pixel is opaque: alpha is always
// 0xff, so a pixel's colour is (pixel & 0xffffff); a cleared canvas is 0xff000000.
const uint32_t* CanvasPixels();
void CanvasClear();

// Puts one pixel of colour rgb (0xRRGGBB) with coverage alpha (0-255) at (x, y), through the
// current blend setting; pixels off the canvas are ignored. Text drawing uses it.
void CanvasBlendPixel(int x, int y, uint32_t rgb, int alpha);

// The file a picture handle came from ("./data/title.png", a tile as "./data/mapchip.bmp#123"),
// "0" for a handle never loaded and "-1" for a failed one. For the trace.
const char* PictureName(int handle);

// One blit as the canvas is about to draw it, for tests and benchmarks that draw the same list
// with another blitter. The request is as the game made it; the clipped part is what lands on the
// canvas (nothing when width or height is 0).
struct BlitCall {
  int handle;
  const uint32_t* picture;  // the whole picture, row by row
  int pictureWidth, pictureHeight;
  int viewX, viewY, viewWidth, viewHeight;  // the handle's part of the picture
  int x, y, srcX, srcY, width, height;      // the request, source relative to the view
  bool transparent, mirrored;
  bool opaqueOutsideKey;  // every pixel the colour key lets through has alpha 255
  int opacity;            // SetBlend's 0-255
  // After clipping: the source's top-left pixel in the picture (the right-most one when
  // mirrored) and the destination rectangle on the canvas.
  int clipSrcX = 0, clipSrcY = 0, clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};

// Called before each blit that reaches the drawing code; null stops watching.
void CanvasWatchBlits(std::function<void(const BlitCall&)> watch);

// Draws a blit into a 240x320 buffer as the canvas draws it.
void CanvasBlitInto(uint32_t* target, const BlitCall& call);

// SetBlend's opacity (0-255), for a saved state; false, changing nothing, out of range.
int CanvasBlendOpacity();
bool CanvasRestoreBlendOpacity(int opacity);

// Called after each drawing operation: before SelectBackBuffer, drawing shows at once.
void PlatformDrew();
