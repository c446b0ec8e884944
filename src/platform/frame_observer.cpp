// frame_observer.cpp -- the hooks at the start of a frame and after each presented one.
#include "frame_observer.h"

namespace {
void (*frameObserver)(int) = nullptr;
bool (*frameGate)(int) = nullptr;
int lastPresented = 0;
}  // namespace

void SetFrameObserver(void (*observer)(int frame)) { frameObserver = observer; }

int LastPresentedFrame() { return lastPresented; }

void SetFrameGate(bool (*gate)(int frame)) { frameGate = gate; }

bool FrameMayRun(int frame) { return frameGate == nullptr || frameGate(frame); }

void NotifyFramePresented(int frame) {
  lastPresented = frame;
  if (frameObserver != nullptr) frameObserver(frame);
}
