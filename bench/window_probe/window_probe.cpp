// window_probe.cpp -- key press to pixels: presses the arrows through XTest at random moments and
// times how long the game's window takes to show its ship moved.
//
// The ship is found in the window (its level pose, drawn opaque), then each press: wait a random
// time (so presses fall at every phase of the frame), press Up or Down, read a strip of the window
// around the ship through shared memory until the ship shows at another height, release. One line
// per press on standard output: "press MS". Starts and misses are told on standard error.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "ship_finder.h"
#include "window_grab.h"

namespace {

constexpr int FRAME_W = 240, FRAME_H = 320;
constexpr int REACH = 12;              // game pixels above and below the ship watched for a move
constexpr int SETTLE_MS = 60;          // after a release, before the next press
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int POLL_US = 250;           // between two reads of the strip
constexpr int TOP_LIMIT = 150, BOTTOM_LIMIT = 220;  // the ship is kept between these heights
constexpr int FIND_TIMEOUT_MS = 20000;  // a ship that blinks (just hit) shows opaque again by then

struct Options {
  Window window = 0;
  std::string sprite;
  int presses = 100;
  unsigned seed = 1;
  int timeoutMs = 1000;
};

struct Place {
  int x, y;
};

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--window") options.window = Window(strtoul(value, nullptr, 0));
    else if (name == "--sprite") options.sprite = value;
    else if (name == "--presses") options.presses = atoi(value);
    else if (name == "--seed") options.seed = unsigned(strtoul(value, nullptr, 0));
    else if (name == "--timeout-ms") options.timeoutMs = atoi(value);
    else return false;
  }
  return options.window != 0 && !options.sprite.empty() && options.presses > 0;
}

class Probe {
 public:
  Probe(Display* display, Window window, ShipFinder& ship, int width, int height)
      : display_(display), ship_(ship), grab_(display, window, width, height) {
    scale_ = std::max(1, std::min(width / FRAME_W, height / FRAME_H));
    left_ = (width - FRAME_W * scale_) / 2;
    top_ = (height - FRAME_H * scale_) / 2;
    ship_.SetScale(scale_);
  }
  bool ok() const { return grab_.ok(); }

  // The whole frame searched, until the ship shows or the time is up.
  std::optional<Place> FindAnywhere(int timeoutMs) {
    const double until = NowMs() + timeoutMs;
    do {
      if (grab_.Grab(left_, top_, FRAME_W * scale_, FRAME_H * scale_))
        for (int y = 0; y + ship_.height() <= FRAME_H; ++y)
          for (int x = 0; x + ship_.width() <= FRAME_W; ++x)
            if (ship_.ShowsAt(grab_, 0, 0, x, y)) return Place{x, y};
      SleepMs(50);
    } while (NowMs() < until);
    return std::nullopt;
  }

  // One read of the strip around place: the ship's height there, if it shows.
  std::optional<int> FindInStrip(Place place) {
    const int first = std::max(0, place.y - REACH);
    const int last = std::min(FRAME_H, place.y + ship_.height() + REACH);
    if (!grab_.Grab(left_ + place.x * scale_, top_ + first * scale_, ship_.width() * scale_,
                    (last - first) * scale_))
      return std::nullopt;
    if (ship_.ShowsAt(grab_, place.x, first, place.x, place.y)) return place.y;
    for (int y = first; y + ship_.height() <= last; ++y)
      if (y != place.y && ship_.ShowsAt(grab_, place.x, first, place.x, y)) return y;
    return std::nullopt;
  }

 private:
  Display* display_;
  ShipFinder& ship_;
  WindowGrab grab_;
  int scale_ = 1, left_ = 0, top_ = 0;
};

void Key(Display* display, KeyCode code, bool down) {
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    fprintf(stderr,
            "usage: window_probe --window ID --sprite FILE [--presses N] [--seed S] "
            "[--timeout-ms MS]\n");
    return 2;
  }
  ShipFinder ship;
  if (!ship.Load(options.sprite)) {
    fprintf(stderr, "window_probe: cannot read the sprite %s\n", options.sprite.c_str());
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int event, error, major, minor;
  if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    fprintf(stderr, "window_probe: no display with the XTest extension\n");
    return 1;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, options.window, &attributes)) return 1;
  Probe probe(display, options.window, ship, attributes.width, attributes.height);
  if (!probe.ok()) {
    fprintf(stderr, "window_probe: cannot read the window through shared memory\n");
    return 1;
  }
  XSetInputFocus(display, options.window, RevertToParent, CurrentTime);
  XSync(display, False);

  const KeyCode up = XKeysymToKeycode(display, XK_Up), down = XKeysymToKeycode(display, XK_Down);
  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> phase(0.0, 2 * FRAME_MS);
  std::optional<Place> place = probe.FindAnywhere(FIND_TIMEOUT_MS);
  bool goUp = true;
  int done = 0, misses = 0;
  while (done < options.presses && misses < options.presses) {
    if (!place) {
      fprintf(stderr, "window_probe: the ship is not in the window\n");
      return 1;
    }
    SleepMs(SETTLE_MS + phase(random));
    if (probe.FindInStrip(*place) != place->y) {  // moved or hidden meanwhile: look again
      place = probe.FindAnywhere(FIND_TIMEOUT_MS);
      continue;
    }
    if (place->y > BOTTOM_LIMIT) goUp = true;
    if (place->y < TOP_LIMIT) goUp = false;
    const KeyCode key = goUp ? up : down;
    const double pressed = NowMs();
    Key(display, key, true);
    std::optional<int> seen;
    double shown = pressed;
    while (shown - pressed < options.timeoutMs) {
      seen = probe.FindInStrip(*place);
      shown = NowMs();
      if (seen && *seen != place->y) break;
      std::this_thread::sleep_for(std::chrono::microseconds(POLL_US));
    }
    Key(display, key, false);
    if (seen && *seen != place->y) {
      printf("press %.3f\n", shown - pressed);
      fflush(stdout);
      ++done;
      goUp = !goUp;
    } else {
      ++misses;
      fprintf(stderr, "window_probe: no move seen in %d ms\n", options.timeoutMs);
    }
    SleepMs(SETTLE_MS);
    const std::optional<int> settled = probe.FindInStrip(*place);
    place = settled ? Place{place->x, *settled} : probe.FindAnywhere(FIND_TIMEOUT_MS);
  }
  XCloseDisplay(display);
  return done == options.presses ? 0 : 1;
}
