// bmp_load.cpp -- a BMP file to 32-bit ARGB through SDL_LoadBMP, converted once.
#include <SDL.h>

#include <cstring>

#include "picture_decode.h"

// On failure error holds SDL's message and out keeps what it held.
bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error) {
  SDL_Surface* loaded = SDL_LoadBMP(path);
  if (!loaded) {
    *error = SDL_GetError();
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before argb is checked, so a failed conversion leaks nothing.
  SDL_FreeSurface(loaded);
  if (!argb) {
    *error = SDL_GetError();
    return false;
  }
  out->width = argb->w;
  out->height = argb->h;
  out->pixels.resize(size_t(argb->w) * argb->h);
  SDL_LockSurface(argb);
  // Copied row by row: pitch is in bytes and may include padding, while out's rows are packed, 4
  // bytes a pixel.
  for (int y = 0; y < argb->h; ++y)
    memcpy(&out->pixels[size_t(y) * argb->w],
           static_cast<const char*>(argb->pixels) + y * argb->pitch,
           size_t(argb->w) * sizeof(uint32_t));
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}
