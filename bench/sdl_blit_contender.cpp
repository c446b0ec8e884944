// sdl_blit_contender.cpp -- SDL_BlitSurface doing the canvas's blits. Each picture gets one
// surface per way it is drawn, set up once, so no blit pays for SDL re-planning its copy.
#include "sdl_blit_contender.h"

#include <SDL.h>

#include <map>
#include <tuple>

struct SdlBlitContender::Surfaces {
  SDL_Surface* target = nullptr;
  std::map<std::tuple<const uint32_t*, bool, int>, SDL_Surface*> sources;
};

namespace {

SDL_Surface* Wrap(const uint32_t* pixels, int width, int height) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
}

// SDL's fastest set-up that draws what the canvas draws. Without the colour key the canvas
// ignores the picture's alpha: SDL copies, or blends with the opacity alone (the game's pictures
// are opaque). With it, black is the key; the blend, with the pixel's alpha times the opacity, is
// needed only where some pixel is not opaque or the opacity is not full.
SDL_Surface* MakeSource(const BlitCall& call) {
  SDL_Surface* surface = Wrap(call.picture, call.pictureWidth, call.pictureHeight);
  if (call.transparent) SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
  const bool blend = call.opacity < 255 || (call.transparent && !call.opaqueOutsideKey);
  SDL_SetSurfaceBlendMode(surface, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetSurfaceAlphaMod(surface, Uint8(call.opacity));
  return surface;
}

}  // namespace

SdlBlitContender::SdlBlitContender(uint32_t* target) : surfaces_(new Surfaces) {
  surfaces_->target = Wrap(target, CANVAS_WIDTH, CANVAS_HEIGHT);
}

SdlBlitContender::~SdlBlitContender() {
  for (auto& [key, surface] : surfaces_->sources) SDL_FreeSurface(surface);
  SDL_FreeSurface(surfaces_->target);
  delete surfaces_;
}

void SdlBlitContender::Draw(const std::vector<BlitCall>& calls) {
  for (const BlitCall& call : calls) {
    if (call.mirrored || call.clipWidth <= 0 || call.clipHeight <= 0 || call.opacity == 0) continue;
    SDL_Surface*& source = surfaces_->sources[{call.picture, call.transparent, call.opacity}];
    if (source == nullptr) source = MakeSource(call);
    SDL_Rect from{call.clipSrcX, call.clipSrcY, call.clipWidth, call.clipHeight};
    SDL_Rect to{call.clipX, call.clipY, call.clipWidth, call.clipHeight};
    SDL_BlitSurface(source, &from, surfaces_->target, &to);
  }
}
