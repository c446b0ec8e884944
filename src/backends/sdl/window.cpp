// window.cpp -- the real backend's window: opening, presenting the canvas, fullscreen, closing.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/window/overlay.h"
#include "platform/window/playback.h"
#include "platform/window/practice.h"
#include "platform/window/preferences.h"
#include "platform/window/rotation.h"
#include "sdl_backend.h"

namespace {

// Displays called 60 Hz run anywhere from 59.94 to 60.0 Hz; SDL rounds either way.
constexpr int VSYNC_MIN_HZ = 59;
constexpr int VSYNC_MAX_HZ = 61;
// Room left around the window for its frame, the title bar and a panel, so it fits comfortably.
constexpr int DESKTOP_MARGIN_X = 32;
constexpr int DESKTOP_MARGIN_Y = 64;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int frameWidth = 0;
int frameHeight = 0;
// How frames reach the window: the renderer's texture, the X server's scaling, or our own
// upscale into the window's surface.
enum class Presenter { Renderer, Server, Surface };
Presenter presenter = Presenter::Renderer;
bool presenting = false;
bool sdlStarted = false;
const uint32_t* lastFrame = nullptr;  // the canvas, unchanged while no game frame runs
// The picture as shown: the frame, turned when the preferences ask (rotation.h).
int shownRotation = 0;
int shownWidth = 0;
int shownHeight = 0;
uint32_t* turned = nullptr;  // shownWidth x shownHeight, for a turned picture

// Fullscreen: by the window manager where one runs, else by hand (no border, the display's size).
bool fullscreen = false;
bool fullscreenByHand = false;
SDL_Rect windowedPlace = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};

// SDL falls back silently to its hidden drivers when there is no display; only an explicit request
// for one of them counts as a window.
bool HiddenDriverNotAsked() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return true;
  if (strcasecmp(current, "offscreen") != 0 && strcasecmp(current, "dummy") != 0) return false;
  const char* asked = getenv("SDL_VIDEODRIVER");
  return asked == nullptr || strcasestr(asked, current) == nullptr;
}

// The largest whole multiple that fits the desktop comfortably, or the one asked for if smaller.
int WindowScale(int width, int height, int asked) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::max(1, asked);
  int across = (usable.w - DESKTOP_MARGIN_X) / width;
  int down = (usable.h - DESKTOP_MARGIN_Y) / height;
  int fits = std::max(1, std::min(across, down));
  return asked > 0 ? std::min(asked, fits) : fits;
}

bool DisplayIs60Hz() {
  SDL_DisplayMode mode;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  return SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate >= VSYNC_MIN_HZ &&
         mode.refresh_rate <= VSYNC_MAX_HZ;
}

// Prefers an accelerated renderer, with vsync only on a 60 Hz display; falls back to software.
SDL_Renderer* MakeRenderer(bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* made = SDL_CreateRenderer(window, -1, flags);
  if (made == nullptr) made = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return made;
}

// Decides how frames reach the screen (see present.cpp). A renderer made to find out what
// draws, and kept, is left in renderer.
Presenter ChoosePresenter(bool vsync) {
  // A window surface, ours or SDL's software renderer's, is then backed by X's shared memory,
  // not by a GL texture (SDL would otherwise probe GL to decide).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* asked = getenv("VARNOX_PRESENT");
  const auto askedFor = [asked](const char* name) {
    return asked != nullptr && strcasecmp(asked, name) == 0;
  };
  if (askedFor("gpu")) return Presenter::Renderer;
  if (askedFor("cpu")) return sdl::SurfaceStart(window) ? Presenter::Surface : Presenter::Renderer;
  const bool server = askedFor("server");
  if (askedFor("probe") || (!server && sdl::AnyGpuDevice())) {
    renderer = MakeRenderer(vsync);
    if (renderer == nullptr || !sdl::DrawsOnCpu(renderer)) return Presenter::Renderer;
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // The frame is scaled on the CPU: by the X server where that saves copies, else by us.
  if ((server || sdl::ServerScaleSavesCopies(window)) &&
      sdl::ServerScaleStart(window, shownWidth, shownHeight))
    return Presenter::Server;
  if (sdl::SurfaceStart(window)) return Presenter::Surface;
  return Presenter::Renderer;
}

// The shown picture onto the window: drawn now, shown after the pacing's wait.
void Draw(const uint32_t* pixels) {
  switch (presenter) {
    case Presenter::Server: sdl::ServerScaleDraw(pixels); break;
    case Presenter::Surface: sdl::SurfaceDraw(window, pixels, shownWidth, shownHeight); break;
    case Presenter::Renderer:
      SDL_UpdateTexture(texture, nullptr, pixels, shownWidth * int(sizeof(uint32_t)));
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      break;
  }
}

void ShowDrawn(bool whole) {
  switch (presenter) {
    case Presenter::Server: {
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      sdl::ServerScaleShow(width, height, whole);
      break;
    }
    case Presenter::Surface: sdl::SurfaceShow(window); break;
    case Presenter::Renderer: SDL_RenderPresent(renderer); break;
  }
}

// With neither an X nor a Wayland display named, SDL would try each driver in turn (some print
// their own complaints) and end on a hidden one: say so in one line before starting SDL at all.
bool NoDisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return false;
  }
  return true;
}

// The renderer's texture and logical size follow the shown picture's shape.
bool MakeTexture() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              shownWidth, shownHeight);
  if (texture == nullptr) return false;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_RenderSetLogicalSize(renderer, shownWidth, shownHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  return true;
}

void ChooseShape(int degrees) {
  shownRotation = RotationIsValid(degrees) ? degrees : ROTATE_NONE;
  shownWidth = RotatedWidth(frameWidth, frameHeight, shownRotation);
  shownHeight = RotatedHeight(frameWidth, frameHeight, shownRotation);
  delete[] turned;
  turned = shownRotation == ROTATE_NONE ? nullptr : new uint32_t[size_t(frameWidth) * frameHeight];
}

// The presenter follows the shown picture's shape (after a turn).
void ReshapePresenter() {
  switch (presenter) {
    case Presenter::Server:
      sdl::ServerScaleStop();
      if (!sdl::ServerScaleStart(window, shownWidth, shownHeight) && sdl::SurfaceStart(window))
        presenter = Presenter::Surface;
      break;
    case Presenter::Surface: sdl::SurfaceStart(window); break;
    case Presenter::Renderer: MakeTexture(); break;
  }
  sdl::RedrawNeeded();
}

bool Fail(const char* what) {
  fprintf(stderr, "varnox: cannot open the window: %s: %s\n", what, SDL_GetError());
  backend::Close();
  return false;
}

// The window's place is kept so that leaving fullscreen puts it back where and as large as it was.
void EnterFullscreen() {
  SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
  SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
  fullscreenByHand = !sdl::WindowManagerRunning(window);
  SDL_Rect display;
  if (!fullscreenByHand ||
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) {
    fullscreenByHand = false;
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
  }
  fullscreen = true;
}

void LeaveFullscreen() {
  if (fullscreenByHand) {
    SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
    SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
  } else {
    SDL_SetWindowFullscreen(window, 0);
  }
  fullscreen = false;
}

}  // namespace

namespace sdl {

void ToggleFullscreen() {
  if (window == nullptr) return;
  // A window manager may have changed it on its own (its own key, a double click on the title).
  if (!fullscreenByHand) fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (fullscreen)
    LeaveFullscreen();
  else
    EnterFullscreen();
  WindowPreferences preferences = GetWindowPreferences();
  preferences.fullscreen = fullscreen ? 1 : 0;
  SetWindowPreferences(preferences);
  ReportPreferenceChange(PreferenceChange::Fullscreen);
  RedrawNeeded();
}

void SetRotation(int degrees) {
  WindowPreferences preferences = GetWindowPreferences();
  preferences.rotate = degrees;
  SetWindowPreferences(preferences);
  if (window == nullptr || degrees == shownRotation) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int oldWidth = shownWidth, oldHeight = shownHeight;
  ChooseShape(degrees);
  SDL_SetWindowMinimumSize(window, shownWidth, shownHeight);
  // A window (not fullscreen) keeps its whole-number scale, turned with the picture.
  if (!fullscreen && oldWidth > 0 && oldHeight > 0) {
    const int times = std::max(1, std::min(width / oldWidth, height / oldHeight));
    const int fits = WindowScale(shownWidth, shownHeight, times);
    SDL_SetWindowSize(window, shownWidth * fits, shownHeight * fits);
  }
  ReshapePresenter();
  RedrawLastFrame();
  ReportPreferenceChange(PreferenceChange::Rotation);
}

void SetWindowScale(int scale) {
  if (window == nullptr || shownWidth == 0) return;
  const int times = WindowScale(shownWidth, shownHeight, scale);
  if (fullscreen) {  // taken up when the window comes back
    windowedPlace.w = shownWidth * times;
    windowedPlace.h = shownHeight * times;
    return;
  }
  SDL_SetWindowSize(window, shownWidth * times, shownHeight * times);
  ReshapePresenter();
  RedrawLastFrame();
}

int LargestWindowScale() { return shownWidth > 0 ? WindowScale(shownWidth, shownHeight, 0) : 1; }

void RedrawLastFrame() {
  if (lastFrame != nullptr) backend::Show(lastFrame, frameWidth, frameHeight, false);
}

}  // namespace sdl

namespace backend {

bool Open(int width, int height, const char* caption, bool windowed) {
  if (sdlStarted) return window != nullptr;
  if (NoDisplayNamed()) {
    fprintf(stderr, "varnox: no display to open the window on (DISPLAY is not set)\n");
    return false;
  }
  sdlStarted = true;  // from here on a failure ends in Close, which quits SDL again
  FontPrepare();      // fontconfig's start-up overlaps SDL's
  sdl::WatchDisplayErrors();
  // Audio starts on its own in AudioStart, so that a broken audio driver never stops the window.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    return Fail("SDL_Init");
  sdl::QuitOnHangUp();
  if (HiddenDriverNotAsked()) {
    SDL_SetError("no display (video driver %s)", SDL_GetCurrentVideoDriver());
    return Fail("display");
  }

  const WindowPreferences& preferences = GetWindowPreferences();
  if (preferences.fullscreen >= 0) windowed = preferences.fullscreen == 0;
  frameWidth = width;
  frameHeight = height;
  ChooseShape(preferences.rotate);
  int scale = WindowScale(shownWidth, shownHeight, preferences.scale);
  // Opened as a window, so that fullscreen has a window to come back to.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            shownWidth * scale, shownHeight * scale, flags);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  sdl::SetWindowIcon(window);
  SDL_SetWindowMinimumSize(window, shownWidth, shownHeight);
  fullscreen = false;
  if (!windowed) EnterFullscreen();

  bool wantVsync = DisplayIs60Hz();
  bool vsync = false;  // the surface and the server's scaling are shown at once: the clock paces
  presenter = ChoosePresenter(wantVsync);
  if (presenter == Presenter::Renderer) {
    if (renderer == nullptr) renderer = MakeRenderer(wantVsync);
    if (renderer == nullptr) return Fail("SDL_CreateRenderer");
    SDL_RendererInfo info;
    vsync = wantVsync && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (!MakeTexture()) return Fail("SDL_CreateTexture");

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  presenting = true;
  sdl::RedrawNeeded();
  sdl::WatchWindowEvents(window);  // after the renderer, which may have made a new X window
  sdl::InputStart();
  sdl::AudioStart();
  sdl::PacingStart(vsync);
  return true;
}

void Close() {
  if (!sdlStarted) return;
  sdl::AudioStop();
  sdl::InputStop();
  if (presenting) sdl::PacingStop();
  sdl::ServerScaleStop();
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  lastFrame = nullptr;
  delete[] turned;
  turned = nullptr;
  presenting = false;
  sdl::StopQuitOnHangUp();
  SDL_Quit();
  sdlStarted = false;
}

void Show(const uint32_t* pixels, int width, int height, bool paced) {
  if (!presenting || pixels == nullptr || width != frameWidth || height != frameHeight) return;
  lastFrame = pixels;
  // Running ahead in a replay, the sound stands still until the first frame shown.
  static bool silenced = false;
  if (silenced != PlaybackRunningAhead()) {
    silenced = !silenced;
    sdl::AudioPause(silenced);
  }
  if (paced && PlaybackSkipsPresent()) {
    sdl::InputFrameDone();
    return;
  }
  if (paced) sdl::PacingPresentStarts();
  pixels = OverlayCompose(pixels, SDL_GetTicks());
  // A picture like the last one sent is not sent again, but vsync paces only by presents.
  const bool whole = sdl::RedrawPending();
  const bool send = sdl::FrameIsNew(pixels, size_t(width) * height) || sdl::PacingByVsync();
  if (send && turned != nullptr) {
    RotateFrame(pixels, width, height, shownRotation, turned);
    pixels = turned;
  }
  if (send) Draw(pixels);
  if (paced) sdl::PacingWait();
  if (send) ShowDrawn(whole);
  if (!paced) return;
  sdl::PacingPresented(send);
  // Slow motion: the frame stays up for more steps' time, each paced as a frame of its own.
  const int slowFactor = PracticeSlowFactor();
  if (slowFactor > 1) sdl::PacingSlowStep(slowFactor);
  for (int again = 1; again < slowFactor; ++again) {
    sdl::PacingBeforeInput();
    sdl::PacingPresentStarts();
    sdl::PacingWait();
    if (sdl::PacingByVsync()) ShowDrawn(false);
    sdl::PacingPresented(sdl::PacingByVsync());
  }
  sdl::InputFrameDone();
}

}  // namespace backend
