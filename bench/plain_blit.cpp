// plain_blit.cpp -- the plain per-pixel blit; CMake builds it once per set of flags, naming the
// function through PLAIN_BLIT.
#include "plain_blit.h"

// Composites the call's already clipped rectangle onto the target row by row, leaving 0xff alpha
// in each pixel it writes.
void PLAIN_BLIT(uint32_t* target, const BlitCall& call) {
  for (int row = 0; row < call.clipHeight; ++row) {
    const uint32_t* src =
        call.picture + (call.clipSrcY + row) * call.pictureWidth + call.clipSrcX;
    uint32_t* dst = target + (call.clipY + row) * CANVAS_WIDTH + call.clipX;
    for (int col = 0; col < call.clipWidth; ++col) {
      // A mirrored row is read leftwards, so clipSrcX must be the source column that lands
      // leftmost.
      const uint32_t p = call.mirrored ? src[-col] : src[col];
      if (call.transparent && (p & 0xffffff) == 0) continue;
      const int alpha = call.transparent ? int(p >> 24) : 255;
      // Rounds to nearest: alpha 128 at opacity 128 gives (16384 + 127) / 255 = 64.
      const int a = (alpha * call.opacity + 127) / 255;
      if (a == 255) {
        dst[col] = 0xff000000u | p;
      } else if (a > 0) {
        uint32_t out = 0xff000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const int s = int(p >> shift) & 0xff, d = int(dst[col] >> shift) & 0xff;
          out |= uint32_t((s * a + d * (255 - a) + 127) / 255) << shift;
        }
        dst[col] = out;
      }
    }
  }
}
