// window_grab.cpp -- XShmGetImage of a sub-rectangle, into one segment made at the window's size.
#include "window_grab.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

WindowGrab::WindowGrab(Display* display, Window window, int width, int height)
    : display_(display), window_(window), width_(width), height_(height) {
  XWindowAttributes attributes;
  if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, window, &attributes)) return;
  image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr, &shm_,
                           width, height);
  if (image_ == nullptr) return;
  shm_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
  shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  shm_.readOnly = False;
  shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
  if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shm_)) {
    XDestroyImage(image_);
    image_ = nullptr;
  }
  XSync(display, False);
}

WindowGrab::~WindowGrab() {
  if (image_ == nullptr) return;
  XShmDetach(display_, &shm_);
  XDestroyImage(image_);
  shmdt(shm_.shmaddr);
}

bool WindowGrab::Grab(int x, int y, int w, int h) {
  if (image_ == nullptr || w > width_ || h > height_) return false;
  // XShmGetImage reads the image's own size: narrow it to the rectangle for this call.
  const int fullWidth = image_->width, fullHeight = image_->height;
  image_->width = w;
  image_->height = h;
  const bool got = XShmGetImage(display_, window_, image_, x, y, AllPlanes);
  grabbedWidth_ = w;
  image_->width = fullWidth;
  image_->height = fullHeight;
  return got;
}
