// window_grab.h -- a window's pixels read back through X's shared memory, a rectangle at a time.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

// One shared-memory image as large as the window; Grab fills its top-left w x h from the window's
// (x, y). Pixels are 32-bit xRGB (a depth-24 or -32 visual).
class WindowGrab {
 public:
  WindowGrab(Display* display, Window window, int width, int height);
  ~WindowGrab();
  WindowGrab(const WindowGrab&) = delete;
  WindowGrab& operator=(const WindowGrab&) = delete;

  bool ok() const { return image_ != nullptr; }
  bool Grab(int x, int y, int w, int h);
  // Relative to the grabbed rectangle's corner. The server writes the rectangle's rows packed.
  uint32_t At(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(image_->data)[size_t(y) * grabbedWidth_ + x] &
           0xffffffu;
  }

 private:
  Display* display_;
  Window window_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_ = {};
  int width_ = 0, height_ = 0;
  int grabbedWidth_ = 0;
};
