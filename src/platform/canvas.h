// canvas.h -- the 240x320 ARGB software framebuffer shared by both backends, and the picture table.
#pragma once

#include <cstdint>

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
