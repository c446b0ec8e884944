// upscale.h -- a frame scaled up by a whole number into a 32-bit pixel buffer, crisp pixels.
//
// The source may have any shape (the 240x320 canvas, or a turned 320x240 copy of it); it is
// placed at the largest whole scale that fits the target, centred. Only the covered rectangle is
// written: the caller paints the borders.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelTarget {
  uint8_t* pixels;
  size_t pitch;  // bytes from one row to the next
  int width, height;
};

struct UpscalePlace {
  int scale;
  int left, top;      // where the picture's corner falls in the target
  int width, height;  // how much of the scaled picture the target shows
};

UpscalePlace PlaceUpscaled(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
void Upscale(const uint32_t* source, int sourceWidth, const PixelTarget& target,
             const UpscalePlace& place);
