// reference_blitter.cpp -- the canvas's first blitter, kept unchanged but for taking its picture,
// opacity and target from a BlitCall.
#include "reference_blitter.h"

#include <algorithm>

namespace {

constexpr uint32_t OPAQUE = 0xff000000u;
constexpr uint32_t RGB_MASK = 0x00ffffffu;
constexpr int FULL_ALPHA = 255;

// Blends each of the three colour channels by a out of 255, where 127 makes the division round to
// nearest: 255 over 0 at 128 gives 32767 / 255 = 128. The result is always opaque.
uint32_t Mix(uint32_t src, uint32_t dst, int a) {
  uint32_t out = OPAQUE;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = int(src >> shift) & 0xff;
    const int d = int(dst >> shift) & 0xff;
    out |= uint32_t((s * a + d * (FULL_ALPHA - a) + 127) / FULL_ALPHA) << shift;
  }
  return out;
}

void PutPixel(uint32_t* pixels, int blendOpacity, int index, uint32_t rgb, int alpha) {
  // Pixel alpha and call opacity multiply: 128 and 128 give 16511 / 255 = 64. At 0 the target
  // pixel is left as it was.
  const int a = (alpha * blendOpacity + 127) / FULL_ALPHA;
  if (a == FULL_ALPHA)
    pixels[index] = OPAQUE | (rgb & RGB_MASK);
  else if (a > 0)
    pixels[index] = Mix(rgb, pixels[index], a);
}

// Cutting the front of a span moves its partner along by the same amount: start -3, length 10,
// dest 5 with lo 0 become 0, 7 and 8. False means nothing is left to draw.
bool ClipSpan(long long& start, long long& length, long long& dest, long long lo, long long hi) {
  if (start < lo) {
    length -= lo - start;
    dest += lo - start;
    start = lo;
  }
  length = std::min(length, hi - start);
  return length > 0;
}

}  // namespace

void ReferenceBlit(uint32_t* target, const BlitCall& call) {
  long long sx = call.viewX + (long long)call.srcX, sy = call.viewY + (long long)call.srcY;
  long long w = call.width, h = call.height, dx = call.x, dy = call.y;
  // The source is clipped first, to view and picture, then the target to the canvas with the roles
  // swapped, so both stay in step.
  if (!ClipSpan(sx, w, dx, std::max(call.viewX, 0),
                std::min(call.viewX + call.viewWidth, call.pictureWidth)) ||
      !ClipSpan(sy, h, dy, std::max(call.viewY, 0),
                std::min(call.viewY + call.viewHeight, call.pictureHeight)) ||
      !ClipSpan(dx, w, sx, 0, CANVAS_WIDTH) || !ClipSpan(dy, h, sy, 0, CANVAS_HEIGHT))
    return;
  for (long long row = 0; row < h; ++row) {
    const uint32_t* src = &call.picture[size_t(sy + row) * call.pictureWidth + size_t(sx)];
    const int dest = int((dy + row) * CANVAS_WIDTH + dx);
    for (long long col = 0; col < w; ++col) {
      // With transparent set, a pixel of colour zero is skipped whatever its alpha; without it,
      // the pixel's alpha is ignored.
      const uint32_t p = src[col];
      if (!call.transparent)
        PutPixel(target, call.opacity, dest + int(col), p, FULL_ALPHA);
      else if ((p & RGB_MASK) != 0)
        PutPixel(target, call.opacity, dest + int(col), p, int(p >> 24));
    }
  }
}
