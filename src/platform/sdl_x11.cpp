// sdl_x11.cpp -- the X display's errors: a window lost to another client ends the game cleanly.
//
// Xlib's default error handler ends the program with status 1, and SDL hands every error it does
// not expect on to it. Installed before SDL starts, this handler is the one SDL hands them to: an
// error about a window or drawable (ours, destroyed by someone else) marks the window lost and
// the game ends through its normal shutdown. A lost connection to the display cannot be
// recovered from; the game says so and ends with status 0 as well.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "sdl_backend.h"

namespace {

bool windowLost = false;
bool otherErrorReported = false;

int OnXError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    windowLost = true;
  } else if (!otherErrorReported) {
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

void WatchWindowEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool WindowLost(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT &&
      event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
      event->syswm.msg->msg.x11.event.type == DestroyNotify)
    windowLost = true;
  return windowLost;
}

}  // namespace sdl
