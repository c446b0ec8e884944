// window.cpp -- the web backend's picture: the page's canvas, presenting frames with the overlay
// over them, closing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/window/overlay.h"
#include "web_backend.h"

namespace {

constexpr int BYTES_PER_PIXEL = 4;

std::vector<uint8_t> rgba;  // the frame in the canvas's byte order, R G B A
const uint32_t* lastFrame = nullptr;  // the canvas, unchanged while no game frame runs

void ToRgba(const uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t argb = pixels[i];
    uint8_t* out = &rgba[i * BYTES_PER_PIXEL];
    out[0] = uint8_t(argb >> 16);
    out[1] = uint8_t(argb >> 8);
    out[2] = uint8_t(argb);
    out[3] = 0xff;
  }
}

}  // namespace

namespace web {

void RedrawLastFrame() {
  if (lastFrame != nullptr) backend::Show(lastFrame, CANVAS_WIDTH, CANVAS_HEIGHT, false);
}

}  // namespace web

namespace backend {

bool Open(int width, int height, const char* caption, bool) {
  rgba.assign(size_t(width) * height * BYTES_PER_PIXEL, 0);
  if (varnox_canvas_open(width, height, Cp932ToUtf8(caption).c_str()) == 0) return false;
  web::InputStart();
  return true;
}

void Close() {
  lastFrame = nullptr;
  varnox_canvas_close();
}

void Show(const uint32_t* pixels, int width, int height, bool paced) {
  const size_t count = size_t(width) * height;
  if (rgba.size() < count * BYTES_PER_PIXEL) return;
  lastFrame = pixels;
  const int frame = TraceFrame();
  // A kept frame is the game's own, as the runner's shots are: without the overlay, shown or not.
  if (paced && web::FrameKept(frame)) {
    ToRgba(pixels, count);
    varnox_keep_frame(frame, rgba.data(), width, height);
  }
  if (paced && web::PresentSkipped(frame)) return;
  ToRgba(OverlayCompose(pixels, TicksMs()), count);
  varnox_canvas_show(rgba.data(), width, height);
  if (paced) web::PaceFrame();
}

}  // namespace backend
