// ship_finder.cpp -- loading the sprite and matching it against a grab.
#include "ship_finder.h"

#include <cstdio>

// Load reduces the sprite to the pixels worth testing, and ShowsAt needs an exact colour match on
// all of them, stopping at the first mismatch.
bool ShipFinder::Load(const std::string& file) {
  FILE* in = fopen(file.c_str(), "rb");
  if (in == nullptr) return false;
  int w = 0, h = 0;
  // Takes exactly one newline; whitespace in the fscanf format could swallow leading pixel bytes.
  bool ok = fscanf(in, "%d %d", &w, &h) == 2 && fgetc(in) == '\n' && w > 0 && h > 0 && w <= 256 &&
            h <= 256;
  std::vector<unsigned char> rgba(ok ? size_t(w) * h * 4 : 0);
  ok = ok && fread(rgba.data(), 1, rgba.size(), in) == rgba.size();
  fclose(in);
  if (!ok) return false;
  width_ = w;
  height_ = h;
  points_.clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
      const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      if (p[3] == 255 && rgb != 0) points_.push_back({x, y, rgb});
    }
  // With no points, ShowsAt would match everywhere.
  return !points_.empty();
}

bool ShipFinder::ShowsAt(const WindowGrab& grab, int originX, int originY, int gx, int gy) const {
  const int half = scale_ / 2;
  for (const Point& p : points_) {
    // At scale 3, game column 4 of the grab is sampled at 4 * 3 + 1 = 13, the middle of 12 to 14.
    const int x = (gx + p.x - originX) * scale_ + half;
    const int y = (gy + p.y - originY) * scale_ + half;
    if (grab.At(x, y) != p.rgb) return false;
  }
  return true;
}
