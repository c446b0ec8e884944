// blit_loops.cpp -- the canvas's inner loops. Each is one plain loop the compiler vectorises; on
// x86-64 each is built twice, for AVX2 and for the baseline, and the loader picks the one the CPU
// runs, so one binary is fast on new machines and still runs on old ones.
#include "blit_loops.h"

#include <cstddef>

// Clang 14 names the clones apart from the header's declarations, so its builds (the fuzzers) keep
// one baseline version.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__EMSCRIPTEN__) && !defined(__clang__)
#define HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define HOT_LOOP
#endif

namespace {

// Calls drawRow(dst, src, width) for each row. The sizes are read once, into locals, so that the
// stores through dst cannot make the compiler reload them.
template <class DrawRow>
inline void ForEachRow(const BlitRect& rect, DrawRow drawRow) {
  uint32_t* dst = rect.dst;
  const uint32_t* src = rect.src;
  const ptrdiff_t dstPitch = rect.dstPitch, srcPitch = rect.srcPitch;
  const int width = rect.width, height = rect.height;
  for (int row = 0; row < height; ++row, dst += dstPitch, src += srcPitch) drawRow(dst, src, width);
}

}  // namespace

HOT_LOOP void CopyRect(const BlitRect& rect) {
  ForEachRow(rect, [](uint32_t* __restrict dst, const uint32_t* __restrict src, int width) {
    for (int i = 0; i < width; ++i) dst[i] = src[i] | PIXEL_OPAQUE;
  });
}

HOT_LOOP void MixRect(const BlitRect& rect, int opacity) {
  const uint32_t a = uint32_t(opacity);
  ForEachRow(rect, [a](uint32_t* __restrict dst, const uint32_t* __restrict src, int width) {
    for (int i = 0; i < width; ++i) dst[i] = MixPixel(src[i], dst[i], a);
  });
}

HOT_LOOP void KeyCopyRect(const BlitRect& rect) {
  ForEachRow(rect, [](uint32_t* __restrict dst, const uint32_t* __restrict src, int width) {
    for (int i = 0; i < width; ++i) {
      const uint32_t s = src[i];
      dst[i] = (s & PIXEL_RGB) ? (s | PIXEL_OPAQUE) : dst[i];
    }
  });
}

HOT_LOOP void KeyMixRect(const BlitRect& rect, int opacity) {
  const uint32_t a = uint32_t(opacity);
  ForEachRow(rect, [a](uint32_t* __restrict dst, const uint32_t* __restrict src, int width) {
    for (int i = 0; i < width; ++i) {
      const uint32_t s = src[i], d = dst[i];
      dst[i] = (s & PIXEL_RGB) ? MixPixel(s, d, a) : d;
    }
  });
}

// Alpha 255 mixes to the source and alpha 0 to the destination exactly, so one mix covers all.
HOT_LOOP void KeyAlphaRect(const BlitRect& rect, int opacity) {
  const uint32_t scale = uint32_t(opacity);
  ForEachRow(rect, [scale](uint32_t* __restrict dst, const uint32_t* __restrict src, int width) {
    for (int i = 0; i < width; ++i) {
      const uint32_t s = src[i], d = dst[i];
      dst[i] = (s & PIXEL_RGB) ? MixPixel(s, d, ScaledAlpha(s, scale)) : d;
    }
  });
}

HOT_LOOP void FillPixels(uint32_t* dst, int count, uint32_t value) {
  for (int i = 0; i < count; ++i) dst[i] = value;
}

HOT_LOOP bool OpaqueOutsideKey(const uint32_t* pixels, size_t count) {
  uint32_t seeThrough = 0;  // any pixel both coloured and not opaque sets it
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    seeThrough |= (p & PIXEL_RGB) != 0 && (p & PIXEL_OPAQUE) != PIXEL_OPAQUE;
  }
  return seeThrough == 0;
}
