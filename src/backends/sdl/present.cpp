// present.cpp -- presenting without a GPU: which renderer draws on the CPU, and our own
// whole-number upscale of the frame into the window's surface.
//
// A GL renderer on Mesa's software rasterisers (llvmpipe, softpipe, swrast) spends most of a core
// on a 240x320 frame; scaling the pixels ourselves and handing them to the window system (X's
// shared-memory put), or on a remote display letting the X server scale them (server_scale.cpp),
// costs a small part of that.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sdl_backend.h"
#include "upscale.h"

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
const char* const SOFTWARE_GL[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
// Device nodes through which a GPU is driven: Mesa's DRM devices and NVIDIA's own.
const char* const GPU_DEVICE_DIRS[] = {"/dev/dri"};
const char* const GPU_DEVICES[] = {"/dev/nvidia0", "/dev/nvidiactl"};

SDL_Surface* lastSurface = nullptr;
int lastWidth = 0, lastHeight = 0;

// Whole pixels, the picture centred and the rest black. The borders are painted only when the
// surface is new or has changed size.
void UpscaleInto(const uint32_t* pixels, int width, int height, SDL_Surface* surface) {
  if (surface != lastSurface || surface->w != lastWidth || surface->h != lastHeight) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    lastSurface = surface;
    lastWidth = surface->w;
    lastHeight = surface->h;
  }
  const PixelTarget target{static_cast<uint8_t*>(surface->pixels), size_t(surface->pitch),
                           surface->w, surface->h};
  Upscale(pixels, width, target, PlaceUpscaled(width, height, surface->w, surface->h));
}

}  // namespace

namespace sdl {

bool AnyGpuDevice() {
  std::error_code error;
  for (const char* device : GPU_DEVICES)
    if (std::filesystem::exists(device, error)) return true;
  for (const char* dir : GPU_DEVICE_DIRS)
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
  return false;
}

bool DrawsOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || strcasecmp(info.name, "software") == 0)
    return true;
  if (strncasecmp(info.name, "opengl", strlen("opengl")) != 0) return false;
  // The GL renderer leaves its context current: ask it who renders.
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
  if (name == nullptr) return false;
  for (const char* software : SOFTWARE_GL)
    if (strcasestr(reinterpret_cast<const char*>(name), software) != nullptr) return true;
  return false;
}

bool SurfaceStart(SDL_Window* window) {
  lastSurface = nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  return true;
}

void SurfaceDraw(SDL_Window* window, const uint32_t* pixels, int width, int height) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  UpscaleInto(pixels, width, height, surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SurfaceShow(SDL_Window* window) { SDL_UpdateWindowSurface(window); }

}  // namespace sdl
