// ship_finder.h -- where a sprite shows in a grabbed picture of the game's frame, at a whole scale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window_grab.h"

// The sprite's opaque, non-black pixels, each compared at the centre of its scale x scale square.
class ShipFinder {
 public:
  // file: "W H\n" then W*H RGBA bytes. False when it cannot be read.
  bool Load(const std::string& file);
  void SetScale(int scale) { scale_ = scale; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The sprite drawn with its corner at game pixel (gx, gy) of a grab whose corner is game pixel
  // (originX, originY); the caller keeps the sprite inside the grabbed rectangle.
  bool ShowsAt(const WindowGrab& grab, int originX, int originY, int gx, int gy) const;

 private:
  struct Point {
    int x, y;
    uint32_t rgb;
  };
  std::vector<Point> points_;
  int width_ = 0, height_ = 0, scale_ = 1;
};
