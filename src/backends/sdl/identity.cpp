// identity.cpp -- how the desktop knows the game's window: its icon, the same picture as the
// installed icons (its class, which names the desktop entry's application id, is set in
// environment.cpp).
#include <cstdio>
#include <string>

#include "platform/picture_decode.h"
#include "sdl_backend.h"
#include "window_icon.h"

namespace sdl {

void SetWindowIcon(SDL_Window* window) {
  FILE* bytes = fmemopen(const_cast<unsigned char*>(WINDOW_ICON_PNG), WINDOW_ICON_PNG_SIZE, "rb");
  if (bytes == nullptr) return;
  DecodedPicture icon;
  std::string error;
  const bool decoded = DecodePngStream(bytes, &icon, &error);
  fclose(bytes);
  if (!decoded) {
    fprintf(stderr, "varnox: the window icon cannot be decoded: %s\n", error.c_str());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * int(sizeof(uint32_t)),
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

}  // namespace sdl
