// server_scale.cpp -- presenting through the X server's own scaling: the 240x320 frame goes
// to a pixmap (through shared memory where the display offers it) and XRender composites it onto
// the window, scaled by a whole number with nearest-neighbour filtering. The server is handed a
// ninth of the bytes our own upscale would send at 3x, and we scale nothing.
//
// Measured under Xvfb, the server's scaled composite costs it more than the plain copy of an
// upscaled frame, more than our upscale saves: so it is the choice where the display is reached
// without shared memory (a remote one, where every byte crosses a socket), or when asked for.
// Only for a window with a 24-bit visual: the canvas leaves its alpha byte clear, which a 32-bit
// visual would show as transparent.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sdl_backend.h"
#include "upscale.h"

namespace {

Display* display = nullptr;
Window window = 0;
Pixmap framePixmap = 0;
Picture framePicture = 0, windowPicture = 0;
GC frameGc = nullptr;
XImage* image = nullptr;
XShmSegmentInfo segment = {};
int frameWidth = 0, frameHeight = 0;
int transformScale = 0;  // the scale the frame's picture is set to
bool requestFailed = false;

int NoteFailure(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

// Runs the requests made so far and tells whether the server refused any of them.
bool ServerAccepted() {
  requestFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteFailure);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !requestFailed;
}

bool MakeSharedImage(Visual* visual, int depth) {
  image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                          unsigned(frameWidth), unsigned(frameHeight));
  if (image == nullptr || image->bits_per_pixel != 32 ||
      image->bytes_per_line != frameWidth * int(sizeof(uint32_t)))
    return false;
  const size_t bytes = size_t(image->bytes_per_line) * frameHeight;
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) return false;
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);  // goes once both sides have let go of it
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    segment.shmaddr = image->data = nullptr;
    return false;
  }
  segment.readOnly = True;
  return XShmAttach(display, &segment) != 0 && ServerAccepted();
}

// Without shared memory: an image of our own, sent over the connection with XPutImage.
bool MakePlainImage(Visual* visual, int depth) {
  const size_t bytes = size_t(frameWidth) * frameHeight * sizeof(uint32_t);
  char* data = static_cast<char*>(malloc(bytes));
  if (data == nullptr) return false;
  image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, data, unsigned(frameWidth),
                       unsigned(frameHeight), 32, frameWidth * int(sizeof(uint32_t)));
  if (image == nullptr) free(data);
  return image != nullptr && image->bits_per_pixel == 32;
}

void SetScale(int scale) {
  if (scale == transformScale) return;
  const XFixed inverse = XDoubleToFixed(1.0 / scale);
  XTransform transform = {{{inverse, 0, 0}, {0, inverse, 0}, {0, 0, XDoubleToFixed(1.0)}}};
  XRenderSetPictureTransform(display, framePicture, &transform);
  transformScale = scale;
}

XRectangle Rect(int x, int y, int w, int h) {
  return {short(x), short(y), static_cast<unsigned short>(std::max(0, w)),
          static_cast<unsigned short>(std::max(0, h))};
}

void PaintBorders(int width, int height, const UpscalePlace& place) {
  const XRenderColor black = {0, 0, 0, 0xffff};
  const int right = place.left + place.width, bottom = place.top + place.height;
  const XRectangle borders[] = {
      Rect(0, 0, width, place.top),
      Rect(0, bottom, width, height - bottom),
      Rect(0, place.top, place.left, place.height),
      Rect(right, place.top, width - right, place.height),
  };
  XRenderFillRectangles(display, PictOpSrc, windowPicture, &black, borders, 4);
}

}  // namespace

namespace sdl {

bool ServerScaleSavesCopies(SDL_Window* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11 &&
         !XShmQueryExtension(info.info.x11.display);
}

bool ServerScaleStart(SDL_Window* sdlWindow, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  window = info.info.x11.window;
  frameWidth = width;
  frameHeight = height;
  int event, error;
  XWindowAttributes attributes;
  if (!XRenderQueryExtension(display, &event, &error) ||
      !XGetWindowAttributes(display, window, &attributes) || attributes.depth != 24)
    return false;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
  const bool imageMade = XShmQueryExtension(display)
                             ? MakeSharedImage(attributes.visual, attributes.depth)
                             : MakePlainImage(attributes.visual, attributes.depth);
  if (format == nullptr || !imageMade) {
    ServerScaleStop();
    return false;
  }
  framePixmap = XCreatePixmap(display, window, unsigned(width), unsigned(height),
                              unsigned(attributes.depth));
  frameGc = XCreateGC(display, framePixmap, 0, nullptr);
  framePicture = XRenderCreatePicture(display, framePixmap, format, 0, nullptr);
  XRenderSetPictureFilter(display, framePicture, FilterNearest, nullptr, 0);
  windowPicture = XRenderCreatePicture(display, window, format, 0, nullptr);
  transformScale = 0;
  SetScale(1);
  if (!ServerAccepted()) {
    ServerScaleStop();
    return false;
  }
  return true;
}

void ServerScaleStop() {
  if (display == nullptr) return;
  if (windowPicture != 0) XRenderFreePicture(display, windowPicture);
  if (framePicture != 0) XRenderFreePicture(display, framePicture);
  if (frameGc != nullptr) XFreeGC(display, frameGc);
  if (framePixmap != 0) XFreePixmap(display, framePixmap);
  if (segment.shmaddr != nullptr) {
    XShmDetach(display, &segment);
    XSync(display, False);
    shmdt(segment.shmaddr);
  }
  if (image != nullptr) {
    if (segment.shmaddr != nullptr) image->data = nullptr;  // the segment, not Xlib's to free
    XDestroyImage(image);
  }
  windowPicture = framePicture = 0;
  framePixmap = 0;
  frameGc = nullptr;
  image = nullptr;
  segment = {};
  display = nullptr;
}

void ServerScaleDraw(const uint32_t* pixels) {
  memcpy(image->data, pixels, size_t(frameWidth) * frameHeight * sizeof(uint32_t));
  if (segment.shmaddr != nullptr)
    XShmPutImage(display, framePixmap, frameGc, image, 0, 0, 0, 0, unsigned(frameWidth),
                 unsigned(frameHeight), False);
  else
    XPutImage(display, framePixmap, frameGc, image, 0, 0, 0, 0, unsigned(frameWidth),
              unsigned(frameHeight));
}

void ServerScaleShow(int windowWidth, int windowHeight, bool paintBorders) {
  const UpscalePlace place = PlaceUpscaled(frameWidth, frameHeight, windowWidth, windowHeight);
  SetScale(place.scale);
  if (paintBorders) PaintBorders(windowWidth, windowHeight, place);
  XRenderComposite(display, PictOpSrc, framePicture, None, windowPicture, 0, 0, 0, 0,
                   place.left, place.top, unsigned(place.width), unsigned(place.height));
  // Once the server has done it the shared image may take the next frame, and the frame is on
  // the screen when this returns, as SDL's own surface update leaves it.
  XSync(display, False);
}

}  // namespace sdl
