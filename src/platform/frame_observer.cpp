// frame_observer.cpp -- the hook called after each presented frame.
#include "frame_observer.h"

namespace {
void (*frameObserver)(int) = nullptr;
int lastPresented = 0;
}  // namespace

void SetFrameObserver(void (*observer)(int frame)) { frameObserver = observer; }

int LastPresentedFrame() { return lastPresented; }

void NotifyFramePresented(int frame) {
  lastPresented = frame;
  if (frameObserver != nullptr) frameObserver(frame);
}
