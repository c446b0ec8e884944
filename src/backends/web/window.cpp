// window.cpp -- the web backend's picture: the page's canvas, presenting frames with the overlay
// over them, closing.
//
// A picture like the last one shown is not put again (the canvas keeps its pixels). A new one is
// turned from ARGB into the canvas's R G B A byte order straight into the buffer the page's
// ImageData is a view of, so the page puts it without copying it first.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/cp932.h"
#include "platform/frame_observer.h"
#include "platform/run_state.h"
#include "platform/window/overlay.h"
#include "platform/window/preferences.h"
#include "platform/window/rotation.h"
#include "web_backend.h"

namespace {

constexpr size_t COMPARE_CHUNK = 240;  // pixels: a row of the canvas

// In the canvas's byte order, R G B A, as little-endian words.
std::vector<uint32_t> rgba;      // the picture shown, which the page's ImageData views
std::vector<uint32_t> keptRgba;  // a frame kept for the scripted mode
std::vector<uint32_t> shown;     // the picture shown, as composed (ARGB)
std::vector<uint32_t> turned;    // the composed picture turned, when the preferences ask
int shownRotation = 0;           // rotation.h; the canvas is the turned shape
bool anyShown = false;
const uint32_t* lastFrame = nullptr;  // the canvas, unchanged while no game frame runs

void ToRgba(const uint32_t* pixels, uint32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t argb = pixels[i];
    out[i] = 0xff000000u | (argb & 0x00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
  }
}

// True when the picture differs from the last one shown; then, from its first row that differs,
// it is kept and turned into rgba.
bool TakeNewPicture(const uint32_t* picture, size_t count) {
  size_t same = 0;
  if (anyShown)
    while (same < count) {
      const size_t chunk = std::min(COMPARE_CHUNK, count - same);
      if (memcmp(shown.data() + same, picture + same, chunk * sizeof *picture) != 0) break;
      same += chunk;
    }
  anyShown = true;
  if (same == count) return false;
  memcpy(shown.data() + same, picture + same, (count - same) * sizeof *picture);
  ToRgba(picture + same, rgba.data() + same, count - same);
  return true;
}

}  // namespace

namespace web {

void RedrawLastFrame() {
  if (lastFrame == nullptr) return;
  backend::Show(lastFrame, CANVAS_WIDTH, CANVAS_HEIGHT, false);
  // The frame on screen, for the page: at 2x a jump or a step may land on a frame not presented.
  varnox_script_frame(LastPresentedFrame());
}

}  // namespace web

namespace backend {

bool Open(int width, int height, const char* caption, bool) {
  for (auto* buffer : {&rgba, &keptRgba, &shown, &turned}) buffer->assign(size_t(width) * height, 0);
  anyShown = false;
  shownRotation = RotationIsValid(GetWindowPreferences().rotate) ? GetWindowPreferences().rotate : 0;
  if (varnox_canvas_open(RotatedWidth(width, height, shownRotation),
                         RotatedHeight(width, height, shownRotation),
                         Cp932ToUtf8(caption).c_str()) == 0)
    return false;
  web::InputStart();
  return true;
}

void Close() {
  lastFrame = nullptr;
  varnox_canvas_close();
}

void Show(const uint32_t* pixels, int width, int height, bool paced) {
  const size_t count = size_t(width) * height;
  if (rgba.size() != count) return;
  lastFrame = pixels;
  const int frame = RunFrame();
  // A kept frame is the game's own, as the runner's shots are: without the overlay, shown or not.
  if (paced && web::FrameKept(frame)) {
    ToRgba(pixels, keptRgba.data(), count);
    varnox_keep_frame(frame, reinterpret_cast<const uint8_t*>(keptRgba.data()), width, height);
  }
  if (paced && web::PresentSkipped(frame)) return;
  const uint32_t* picture = OverlayCompose(pixels, TicksMs());
  if (shownRotation != ROTATE_NONE) {
    RotateFrame(picture, width, height, shownRotation, turned.data());
    picture = turned.data();
  }
  if (TakeNewPicture(picture, count))
    varnox_canvas_show(reinterpret_cast<const uint8_t*>(rgba.data()),
                       RotatedWidth(width, height, shownRotation),
                       RotatedHeight(width, height, shownRotation));
  if (paced) web::PaceFrame();
}

}  // namespace backend
