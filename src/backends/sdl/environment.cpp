// environment.cpp -- the window build's environment, written before any thread starts.
#include "environment.h"

#include <cstdlib>

// "disabled:" is a transport libdbus does not know: connecting fails at once, with no helper
// process started, and SDL goes on without the bus (it uses it only for the screensaver and input
// methods, which need a session bus anyway).
constexpr char NO_SESSION_BUS[] = "disabled:";

void PrepareWindowEnvironment() {
  // SDL reads the X11 window class and the Wayland app id from the environment, not from its
  // hints; a value the player set stays, as does a session bus the player has.
  setenv("SDL_VIDEO_X11_WMCLASS", VARNOX_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", VARNOX_APP_ID, 0);
  setenv("DBUS_SESSION_BUS_ADDRESS", NO_SESSION_BUS, 0);
}
