// upscale.cpp -- the whole-number upscale at memory speed: each source row is expanded once,
// each pixel written scale times in a row, and that row copied scale - 1 times below it. No
// division per pixel; the common scales get loops of their own that the compiler unrolls.
#include "upscale.h"

#include <algorithm>
#include <cstring>

namespace {

template <int SCALE>
void ExpandFixed(const uint32_t* in, uint32_t* out, int whole) {
  for (int x = 0; x < whole; ++x, out += SCALE) {
    const uint32_t pixel = in[x];
    for (int k = 0; k < SCALE; ++k) out[k] = pixel;
  }
}

void ExpandAny(const uint32_t* in, uint32_t* out, int whole, int scale) {
  for (int x = 0; x < whole; ++x, out += scale) std::fill_n(out, scale, in[x]);
}

// width target pixels from the start of a source row: whole source pixels, then part of one.
void ExpandRow(const uint32_t* in, uint32_t* out, int width, int scale) {
  const int whole = width / scale;
  switch (scale) {
    case 1: memcpy(out, in, size_t(width) * sizeof *out); return;
    case 2: ExpandFixed<2>(in, out, whole); break;
    case 3: ExpandFixed<3>(in, out, whole); break;
    case 4: ExpandFixed<4>(in, out, whole); break;
    default: ExpandAny(in, out, whole, scale); break;
  }
  const int rest = width - whole * scale;
  if (rest > 0) std::fill_n(out + size_t(whole) * scale, rest, in[whole]);
}

uint32_t* RowAt(const PixelTarget& target, int y, int x) {
  return reinterpret_cast<uint32_t*>(target.pixels + size_t(y) * target.pitch) + x;
}

}  // namespace

UpscalePlace PlaceUpscaled(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  UpscalePlace place;
  place.scale = std::max(1, std::min(targetWidth / sourceWidth, targetHeight / sourceHeight));
  place.width = std::min(sourceWidth * place.scale, targetWidth);
  place.height = std::min(sourceHeight * place.scale, targetHeight);
  place.left = (targetWidth - place.width) / 2;
  place.top = (targetHeight - place.height) / 2;
  return place;
}

void Upscale(const uint32_t* source, int sourceWidth, const PixelTarget& target,
             const UpscalePlace& place) {
  const int scale = place.scale;
  const size_t rowBytes = size_t(place.width) * sizeof(uint32_t);
  for (int y = 0, row = 0; y < place.height; ++row) {
    uint32_t* first = RowAt(target, place.top + y, place.left);
    ExpandRow(source + size_t(row) * sourceWidth, first, place.width, scale);
    const int copies = std::min(scale, place.height - y);
    for (int copy = 1; copy < copies; ++copy)
      memcpy(RowAt(target, place.top + y + copy, place.left), first, rowBytes);
    y += copies;
  }
}
