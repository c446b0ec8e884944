// x11_errors.cpp -- the X display's errors: a window lost to another client ends the game cleanly.
//
// Xlib's default error handler ends the program with status 1, and SDL hands every error it does
// not expect on to it. Installed before SDL starts, this handler is the one SDL hands them to. The
// errors that follow our window's destruction by another client (requests on a window that is
// gone) are expected and ignored; the window's DestroyNotify then ends the game through its
// normal shutdown. Any other error is named once and ignored. A lost connection to the display
// cannot be recovered from; the game says so and ends with status 0 as well.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "sdl_backend.h"

namespace {

bool windowLost = false;
SDL_Window* sdlWindow = nullptr;
Window gameWindow = 0;  // 0 until the window is open
bool otherErrorReported = false;

int OnXError(Display*, XErrorEvent* error) {
  const bool aboutOurWindow = gameWindow != 0 && error->resourceid == gameWindow;
  if (!aboutOurWindow && !otherErrorReported) {
    otherErrorReported = true;
    fprintf(stderr, "varnox: X error %d (request %d) ignored\n", error->error_code,
            error->request_code);
  }
  return 0;
}

int OnXConnectionLost(Display*) {
  fputs("varnox: the connection to the display was lost\n", stderr);
  _exit(0);
}

}  // namespace

namespace sdl {

void WatchDisplayErrors() {
  windowLost = false;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
}

}  // namespace sdl

namespace {

// The X window behind SDL's window now: SDL makes a new one when a renderer needs another visual,
// and the old one's DestroyNotify must not count.
Window CurrentXWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(sdlWindow, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return 0;
  return info.info.x11.window;
}

}  // namespace

namespace sdl {

void WatchWindowEvents(SDL_Window* window) {
  sdlWindow = window;
  gameWindow = CurrentXWindow();
  if (gameWindow != 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowLost(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT && gameWindow != 0 &&
      event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == CurrentXWindow()) windowLost = true;
  }
  return windowLost;
}

}  // namespace sdl
