// blit_loops.h -- the canvas's inner loops, one per kind of blit, and the colour mixing they share.
//
// Every loop draws a clipped rectangle of source pixels onto the destination, row by row. The
// mixing rounds exactly as (src*a + dst*(255-a) + 127) / 255 per channel; the destination's pixels
// are opaque (alpha 255), and so is everything written.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t PIXEL_OPAQUE = 0xff000000u;
constexpr uint32_t PIXEL_RGB = 0x00ffffffu;

struct BlitRect {
  uint32_t* dst;
  int dstPitch;  // pixels from one row to the next
  const uint32_t* src;
  int srcPitch;
  int width, height;
};

// x / 255 rounded to the nearest integer, for 0 <= x <= 255 * 255; per 16-bit half of the word
// when both halves are in that range.
inline uint32_t Div255(uint32_t x) { return ((x + 128) + ((x + 128) >> 8)) >> 8; }
inline uint32_t Div255Pair(uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// src over dst with opacity a (0-255): red and blue side by side in one word, then green.
inline uint32_t MixPixel(uint32_t src, uint32_t dst, uint32_t a) {
  const uint32_t rest = 255 - a;
  const uint32_t redBlue = Div255Pair((src & 0x00ff00ffu) * a + (dst & 0x00ff00ffu) * rest);
  const uint32_t green = Div255(((src >> 8) & 0xff) * a + ((dst >> 8) & 0xff) * rest);
  return PIXEL_OPAQUE | redBlue | green << 8;
}

// The pixel's own alpha scaled by an opacity, both 0-255, rounded the same way.
inline uint32_t ScaledAlpha(uint32_t pixel, uint32_t opacity) {
  return Div255((pixel >> 24) * opacity);
}

// Without the colour key every source pixel is drawn, its alpha ignored.
void CopyRect(const BlitRect& rect);                   // at full opacity
void MixRect(const BlitRect& rect, int opacity);       // at a constant opacity, 1-254
// With the colour key black pixels (rgb 0) are skipped.
void KeyCopyRect(const BlitRect& rect);                // opaque pixels at full opacity
void KeyMixRect(const BlitRect& rect, int opacity);    // opaque pixels at a constant opacity
void KeyAlphaRect(const BlitRect& rect, int opacity);  // each pixel's alpha times the opacity

void FillPixels(uint32_t* dst, int count, uint32_t value);
// Every pixel that is not black has alpha 255: colour-keyed blits then need no per-pixel alpha.
bool OpaqueOutsideKey(const uint32_t* pixels, size_t count);
