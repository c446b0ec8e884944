// sdl_blit_contender.h -- the blit a developer would reach for: SDL_BlitSurface on ARGB8888
// surfaces, with SDL's colour key, blend mode and alpha modulation standing for the canvas's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

class SdlBlitContender {
 public:
  explicit SdlBlitContender(uint32_t* target);
  ~SdlBlitContender();
  SdlBlitContender(const SdlBlitContender&) = delete;
  SdlBlitContender& operator=(const SdlBlitContender&) = delete;

  // Draws the clipped part of each call (mirrored calls, which SDL cannot draw, are left out).
  void Draw(const std::vector<BlitCall>& calls);

 private:
  struct Surfaces;
  Surfaces* surfaces_;
};
