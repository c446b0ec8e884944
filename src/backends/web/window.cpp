// window.cpp -- the web backend's picture: the page's canvas, presenting frames, closing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/cp932.h"
#include "web_backend.h"

namespace {

constexpr int BYTES_PER_PIXEL = 4;

std::vector<uint8_t> rgba;  // the frame in the canvas's byte order, R G B A

}  // namespace

namespace backend {

bool Open(int width, int height, const char* caption, bool) {
  rgba.assign(size_t(width) * height * BYTES_PER_PIXEL, 0);
  return varnox_canvas_open(width, height, Cp932ToUtf8(caption).c_str()) != 0;
}

void Close() { varnox_canvas_close(); }

void Show(const uint32_t* pixels, int width, int height, bool paced) {
  const size_t count = size_t(width) * height;
  if (rgba.size() < count * BYTES_PER_PIXEL) return;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t argb = pixels[i];
    uint8_t* out = &rgba[i * BYTES_PER_PIXEL];
    out[0] = uint8_t(argb >> 16);
    out[1] = uint8_t(argb >> 8);
    out[2] = uint8_t(argb);
    out[3] = 0xff;
  }
  varnox_canvas_show(rgba.data(), width, height);
  if (paced) web::PaceFrame();
}

}  // namespace backend
