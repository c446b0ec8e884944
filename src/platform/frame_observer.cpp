// frame_observer.cpp -- the hooks at the start of a frame and after each presented one.
#include "frame_observer.h"

namespace {
// Each hook has a single slot: setting one replaces the one before it.
void (*frameObserver)(int) = nullptr;
bool (*frameGate)(int) = nullptr;
void (*frameStartHook)(int) = nullptr;
int frameLimit = 0;
int lastPresented = 0;
}  // namespace

void SetFrameObserver(void (*observer)(int frame)) { frameObserver = observer; }

int LastPresentedFrame() { return lastPresented; }

void SetFrameGate(bool (*gate)(int frame)) { frameGate = gate; }

void SetFrameLimit(int frames) { frameLimit = frames; }

// The limit itself is included: with 3, frames 1 to 3 pass and frame 4 does not.
bool FrameWithinLimit(int frame) { return frameLimit <= 0 || frame <= frameLimit; }

void SetFrameStartHook(void (*hook)(int frame)) { frameStartHook = hook; }

// Changes the number alone; the observer is not called.
void SetLastPresentedFrame(int frame) { lastPresented = frame; }

void RunFrameStartHook(int frame) {
  if (frameStartHook != nullptr) frameStartHook(frame);
}

bool FrameMayRun(int frame) { return frameGate == nullptr || frameGate(frame); }

void NotifyFramePresented(int frame) {
  // Stored before the observer runs, so that LastPresentedFrame already gives this frame inside
  // it.
  lastPresented = frame;
  if (frameObserver != nullptr) frameObserver(frame);
}
