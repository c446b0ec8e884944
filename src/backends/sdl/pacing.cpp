// pacing.cpp -- 60 steps a second: the renderer's vsync on a 60 Hz display, else our own clock;
// and the moment each frame reads its input.
//
// The clock keeps a schedule of 1/60 s slots on the performance counter. A wait is one sleep
// with the thread's timer slack cut to a microsecond, so it ends on time without spinning. With
// the input read late (the default), a frame sleeps until its slot less a margin, then handles
// the events, reads the keys, runs and is presented at once, just before the slot: a press waits
// for the next frame's start, not for a frame already decided. Under vsync the margin is what
// frames and their presentation cost lately, with room to spare: it grows at once when a frame
// costs more and shrinks slowly. With the input read early (input_delay = off), a frame runs as
// soon as the last is presented and waits for its slot to be presented. Either way a frame late
// by much moves the schedule to it: a slow frame slows the game, nothing is skipped or caught up.
// Vsync is trusted only while it really waits; if presents come back faster, the clock takes
// over for good. Under vsync the slot is the next retrace, one step after the last present
// returned.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <time.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/backend.h"
#include "platform/window/preferences.h"
#include "sdl_backend.h"

namespace {

constexpr double STEPS_PER_SECOND = 60.0;
constexpr unsigned long TIMER_SLACK_NS = 1000;  // how late the kernel may let a sleep end
constexpr double WAKE_EARLY_US = 20;  // a wait this short is not slept: the wake-up costs more
constexpr int VSYNC_PROBE_FRAMES = 120;    // frames measured before vsync is trusted
constexpr double VSYNC_MIN_SHARE = 0.9;    // vsync frames must last this share of a step
constexpr Uint32 FPS_LOG_INTERVAL_MS = 5000;

// The late input's margin: the recent high of a frame's cost, from its wake-up to its present done,
// times COST_SAFETY, plus room for a sleep that wakes late, within [MARGIN_MIN_US, a share of the
// step]. A frame like the last is not sent; its cost is counted with what sending one costs lately.
constexpr double COST_SAFETY = 1.5;
constexpr double WAKE_ROOM_US = 1000;
constexpr double MARGIN_MIN_US = 2000;
constexpr double MARGIN_MAX_SHARE = 0.75;
constexpr double OWN_CLOCK_GAP_US = 1000;  // on our own clock, a frame's deadline before the next
constexpr double FIRST_SEND_US = 2000;     // assumed before any frame has been sent
constexpr double COST_DECAY_FRAMES = 120;  // a high falls back over some two seconds

bool vsyncPaces = false;
Uint64 period = 0;  // one step in performance-counter ticks
double ticksPerUs = 1;
Uint64 nextSlot = 0;
bool scheduled = false;

bool lateInput = true;
bool readLate = false;  // this frame's input was read at its wake-up
bool freshSchedule = false;  // the first frame of a schedule: its cost is a start's, not counted
Uint64 wakeUp = 0;      // when this frame meant to wake
Uint64 sendStart = 0;   // when this frame's presentation began
double costHigh = 0;    // ticks: decaying highs of a frame's whole cost and of sending one
double sendHigh = 0;
Uint64 margin = 0;

int probeFrames = 0;
Uint64 probeStart = 0;

bool fpsLog = false;
Uint32 fpsWindowStart = 0;
int fpsFrames = 0;
long long framesPaced = 0;
long long slowSteps = 0, slowPresents = 0;
long long framesLate = 0;

Uint64 Now() { return SDL_GetPerformanceCounter(); }

// Seconds on the system's monotonic clock, which other programs can read too: a late frame's
// line says when it was, so a stall of the whole machine can be told from one of the game's.
double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One sleep for the time left, again only if a signal cut it short. The default slack of 50 us
// would have the kernel end it up to that late; the schedule is absolute, so a late wake-up
// delays that one frame's input read and nothing after it.
void WaitUntil(Uint64 slot) {
  for (Uint64 now = Now(); now < slot; now = Now()) {
    const double leftUs = double(slot - now) / ticksPerUs;
    if (leftUs < WAKE_EARLY_US) return;
    std::this_thread::sleep_for(std::chrono::microseconds(Uint64(leftUs)));
  }
}

void CutTimerSlack() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS);  // this thread's own; refused only by old kernels
#endif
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

// On our own clock a frame is shown the moment it is done and the frames wake a step apart
// whatever the margin, so it changes no press's wait: there a frame has the whole step, less a
// little before the next one wakes, and is late only if it runs into that one. Under vsync the
// retrace shows it, and the margin is a press's wait.
void SetMargin() {
  const double step = double(period) / ticksPerUs;
  if (!vsyncPaces) {
    margin = Uint64((step - OWN_CLOCK_GAP_US) * ticksPerUs);
    return;
  }
  const double us = std::clamp(costHigh / ticksPerUs * COST_SAFETY + WAKE_ROOM_US, MARGIN_MIN_US,
                               MARGIN_MAX_SHARE * step);
  margin = Uint64(us * ticksPerUs);
}

// A new high counts at once; below it the high falls back a little each frame.
void Track(double& high, double value) {
  high = value > high ? value : high - (high - value) / COST_DECAY_FRAMES;
}

void BookCost(Uint64 now, bool sent) {
  const double frame = double(std::max(sendStart, wakeUp) - wakeUp);
  if (sent) Track(sendHigh, double(now - std::max(sendStart, wakeUp)));
  Track(costHigh, frame + (sent ? double(now - std::max(sendStart, wakeUp)) : sendHigh));
  SetMargin();
}

void LogSteps() {
  ++fpsFrames;
  Uint32 now = SDL_GetTicks();
  Uint32 spent = now - fpsWindowStart;
  if (spent < FPS_LOG_INTERVAL_MS) return;
  if (lateInput)
    fprintf(stderr,
            "varnox: %.2f steps/s (%s, input read %.1f ms before the deadline), %lld late\n",
            fpsFrames * 1000.0 / spent, vsyncPaces ? "vsync" : "timer",
            double(margin) / ticksPerUs / 1000.0, framesLate);
  else
    fprintf(stderr, "varnox: %.2f steps/s (%s, input read at the frame's start), %lld late\n",
            fpsFrames * 1000.0 / spent, vsyncPaces ? "vsync" : "timer", framesLate);
  fpsFrames = 0;
  fpsWindowStart = now;
}

}  // namespace

namespace sdl {

void PacingStart(bool vsync) {
  vsyncPaces = vsync;
  period = Uint64(double(SDL_GetPerformanceFrequency()) / STEPS_PER_SECOND);
  ticksPerUs = std::max(1.0, double(SDL_GetPerformanceFrequency()) / 1e6);
  scheduled = false;
  probeFrames = 0;
  lateInput = GetDisplayPreferences().delayInput;
  CutTimerSlack();
  readLate = false;
  sendHigh = costHigh = FIRST_SEND_US * ticksPerUs;
  SetMargin();
  const char* log = getenv("VARNOX_FPS_LOG");
  fpsLog = log != nullptr && log[0] != '\0' && log[0] != '0';
  fpsWindowStart = SDL_GetTicks();
  fpsFrames = 0;
  framesPaced = framesLate = 0;
  slowSteps = slowPresents = 0;
}

void PacingStop() {
  if (fpsLog) fprintf(stderr, "varnox: %lld frames paced, %lld late\n", framesPaced, framesLate);
  if (fpsLog && slowSteps > 0)
    fprintf(stderr, "varnox: slow motion: %lld steps in %lld presents\n", slowSteps, slowPresents);
}

bool PacingByVsync() { return vsyncPaces; }

void PacingBeforeInput() {
  if (!lateInput) return;
  Uint64 now = Now();
  if (!scheduled) {
    if (vsyncPaces) return;  // the first retrace is not known until a present returns
    nextSlot = now + margin;
    scheduled = true;
    freshSchedule = true;
  }
  wakeUp = nextSlot > margin ? nextSlot - margin : 0;
  if (now < wakeUp)
    WaitUntil(wakeUp);
  else
    wakeUp = now;  // already past it: the cost counts from here
  readLate = true;
}

void PacingPresentStarts() { sendStart = Now(); }

void PacingWait() {
  if (vsyncPaces || readLate) return;
  Uint64 now = Now();
  if (!scheduled || now > nextSlot) {
    if (scheduled) ++framesLate;
    nextSlot = now;  // late or first frame: start the schedule from here
    scheduled = true;
  }
  WaitUntil(nextSlot);
}

void PacingPresented(bool sent) {
  const Uint64 now = Now();
  ++framesPaced;
  if (readLate) {
    if (!freshSchedule) BookCost(now, sent);
    freshSchedule = false;
    const bool late = vsyncPaces ? now > nextSlot + period / 2 : now > nextSlot;
    if (late) {
      ++framesLate;
      if (fpsLog)
        fprintf(stderr,
                "varnox: frame %lld late by %.1f ms: it ran %.1f ms and was presented in %.1f ms "
                "(at %.3f s, monotonic clock)\n",
                framesPaced, double(now - nextSlot) / ticksPerUs / 1000.0,
                double(std::max(sendStart, wakeUp) - wakeUp) / ticksPerUs / 1000.0,
                double(now - std::max(sendStart, wakeUp)) / ticksPerUs / 1000.0,
                MonotonicSeconds());
    }
    // A frame a little late keeps the schedule (the next one has its whole slot less the overrun);
    // one late by half a step or more has slowed the game, and the schedule starts from it.
    if (vsyncPaces)
      nextSlot = std::max(nextSlot + period, now + period);
    else
      nextSlot = now > nextSlot + period / 2 ? now + period : nextSlot + period;
    readLate = false;
  } else if (vsyncPaces) {
    if (lateInput) {  // the first present under vsync: the retraces' phase is known from here
      nextSlot = now + period;
      scheduled = true;
    }
  } else {
    nextSlot += period;
  }
  if (vsyncPaces) ProbeVsync(now);
  if (fpsLog) LogSteps();
}

void PacingSlowStep(int presents) {
  ++slowSteps;
  slowPresents += presents;
}

void PacingRestart() {
  scheduled = false;
  readLate = false;
  probeFrames = 0;
}

}  // namespace sdl

namespace backend {

uint32_t TicksMs() { return SDL_GetTicks(); }

}  // namespace backend
