// bmp_load.cpp -- a BMP file to 32-bit ARGB through SDL_LoadBMP, converted once.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "picture_decode.h"

namespace {

constexpr Sint64 BMP_SIZE_OFFSET = 14;      // the info header's length, then width and height
constexpr Uint32 BMP_CORE_HEADER = 12;      // the old header with 16-bit sides
constexpr Sint64 BMP_MAX_SIDE = 16384;      // refuses absurd sizes from a damaged header

// Reads the sides the header claims, so that SDL never allocates for an absurd picture.
bool SidesInRange(SDL_RWops* file) {
  if (SDL_RWseek(file, BMP_SIZE_OFFSET, RW_SEEK_SET) < 0) return false;
  const Uint32 headerSize = SDL_ReadLE32(file);
  Sint64 width, height;
  if (headerSize == BMP_CORE_HEADER) {
    width = Sint16(SDL_ReadLE16(file));
    height = Sint16(SDL_ReadLE16(file));
  } else {
    width = Sint32(SDL_ReadLE32(file));
    height = Sint32(SDL_ReadLE32(file));
  }
  return std::llabs(width) <= BMP_MAX_SIDE && std::llabs(height) <= BMP_MAX_SIDE &&
         SDL_RWseek(file, 0, RW_SEEK_SET) == 0;
}

}  // namespace

bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error) {
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (!file) {
    *error = SDL_GetError();
    return false;
  }
  if (!SidesInRange(file)) {
    SDL_RWclose(file);
    *error = "picture too large or damaged";
    return false;
  }
  SDL_Surface* loaded = SDL_LoadBMP_RW(file, 1);
  if (!loaded) {
    *error = SDL_GetError();
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    *error = SDL_GetError();
    return false;
  }
  out->width = argb->w;
  out->height = argb->h;
  out->pixels.resize(size_t(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y)
    memcpy(&out->pixels[size_t(y) * argb->w],
           static_cast<const char*>(argb->pixels) + size_t(y) * argb->pitch,
           size_t(argb->w) * sizeof(uint32_t));
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}
