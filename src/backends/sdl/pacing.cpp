// pacing.cpp -- 60 steps a second: the renderer's vsync on a 60 Hz display, else our own clock.
//
// The clock keeps a schedule of 1/60 s slots on the performance counter. It sleeps most of the
// wait and yields only the last 0.1 ms, so no core spins. A late frame moves the
// schedule to now: a slow frame slows the game, nothing is skipped or caught up. Vsync is trusted
// only while it really waits; if presents come back faster, the clock takes over for good.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "sdl_backend.h"

namespace {

constexpr double STEPS_PER_SECOND = 60.0;
constexpr Uint64 SLEEP_MARGIN_US = 1000;  // SDL_Delay stops this far before the slot
constexpr Uint64 FINISH_SPIN_US = 100;    // the last moment is yielded, not slept
constexpr int VSYNC_PROBE_FRAMES = 120;    // frames measured before vsync is trusted
constexpr double VSYNC_MIN_SHARE = 0.9;    // vsync frames must last this share of a step
constexpr Uint32 FPS_LOG_INTERVAL_MS = 5000;

bool vsyncPaces = false;
Uint64 period = 0;  // one step in performance-counter ticks
Uint64 nextSlot = 0;
bool scheduled = false;

int probeFrames = 0;
Uint64 probeStart = 0;

bool fpsLog = false;
Uint32 fpsWindowStart = 0;
int fpsFrames = 0;

Uint64 Now() { return SDL_GetPerformanceCounter(); }

// SDL_Delay sleeps whole milliseconds and may oversleep a little, so it sleeps to within
// SLEEP_MARGIN_US of the slot; a short microsecond sleep and a few yields finish the wait.
void WaitUntil(Uint64 slot) {
  const Uint64 ticksPerUs = std::max<Uint64>(1, SDL_GetPerformanceFrequency() / 1000000);
  for (Uint64 now = Now(); now < slot; now = Now()) {
    Uint64 leftUs = (slot - now) / ticksPerUs;
    if (leftUs > SLEEP_MARGIN_US + 1000)
      SDL_Delay(Uint32((leftUs - SLEEP_MARGIN_US) / 1000));
    else if (leftUs > FINISH_SPIN_US)
      std::this_thread::sleep_for(std::chrono::microseconds(leftUs - FINISH_SPIN_US));
    else
      std::this_thread::yield();
  }
}

// Vsync that returns faster than a step (a compositor or driver that ignores it) stops pacing.
void ProbeVsync(Uint64 now) {
  if (probeFrames == 0) probeStart = now;
  if (++probeFrames <= VSYNC_PROBE_FRAMES) return;
  double average = double(now - probeStart) / VSYNC_PROBE_FRAMES;
  if (average < VSYNC_MIN_SHARE * double(period)) {
    vsyncPaces = false;
    scheduled = false;
  }
  probeFrames = 0;
}

void LogSteps() {
  ++fpsFrames;
  Uint32 now = SDL_GetTicks();
  Uint32 spent = now - fpsWindowStart;
  if (spent < FPS_LOG_INTERVAL_MS) return;
  fprintf(stderr, "varnox: %.2f steps/s (%s)\n", fpsFrames * 1000.0 / spent,
          vsyncPaces ? "vsync" : "timer");
  fpsFrames = 0;
  fpsWindowStart = now;
}

}  // namespace

namespace sdl {

void PacingStart(bool vsync) {
  vsyncPaces = vsync;
  period = Uint64(double(SDL_GetPerformanceFrequency()) / STEPS_PER_SECOND);
  scheduled = false;
  probeFrames = 0;
  const char* log = getenv("VARNOX_FPS_LOG");
  fpsLog = log != nullptr && log[0] != '\0' && log[0] != '0';
  fpsWindowStart = SDL_GetTicks();
  fpsFrames = 0;
}

void PacingWait() {
  if (vsyncPaces) return;
  Uint64 now = Now();
  if (!scheduled || now > nextSlot) {
    nextSlot = now;  // late or first frame: start the schedule from here
    scheduled = true;
  }
  WaitUntil(nextSlot);
}

void PacingPresented() {
  if (vsyncPaces)
    ProbeVsync(Now());
  else
    nextSlot += period;
  if (fpsLog) LogSteps();
}

void PacingRestart() {
  scheduled = false;
  probeFrames = 0;
}

}  // namespace sdl

namespace backend {

uint32_t TicksMs() { return SDL_GetTicks(); }

}  // namespace backend
