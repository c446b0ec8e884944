// lifecycle.cpp -- window set-up, the frame (events, keys, clear, present) and shutdown.
#include <string>

#include "backend.h"
#include "canvas.h"
#include "cp932.h"
#include "frame_observer.h"
#include "key_record.h"
#include "platform.h"
#include "run_state.h"
#include "trace.h"

namespace {

// Drives the library's life cycle: libState goes from NotStarted to Running in LibInit and to
// Ended in LibEnd, and LibInit refuses to start again after that. The window mode and caption are
// only stored here until LibInit passes them to the backend. In each frame ProcessMessage advances
// the counter and handles events before the game reads keys, draws and calls PresentFrame.
bool windowed = true;
std::string caption = "";

bool KnownGameKey(GameKey key) {
  switch (key) {
    case KEY_ESCAPE: case KEY_Z: case KEY_SPACE: case KEY_UP: case KEY_LEFT: case KEY_RIGHT:
    case KEY_DOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

int ChangeWindowMode(int windowedFlag) {
  if (libState != LibState::NotStarted) return -1;
  TraceCall("ChangeWindowMode", windowedFlag);
  windowed = windowedFlag != 0;
  return 0;
}

// The canvas is fixed at 240x320, 32-bit; the window scales it. The game ignores the result.
int SetupScreen(int width, int height, int colorBits, int refreshRate) {
  if (libState != LibState::NotStarted) return -1;
  TraceCall("SetupScreen", width, height, colorBits, refreshRate);
  return (width == CANVAS_WIDTH && height == CANVAS_HEIGHT) ? 0 : -1;
}

int SetCaption(const char* text) {
  if (libState == LibState::Ended || text == nullptr) return -1;
  // TraceOn is asked first so that the text is converted only when the call is traced.
  if (TraceOn("SetCaption")) TraceCall("SetCaption", Cp932ToJson(text));
  caption = text;
  return 0;
}

int LibInit() {
  if (libState == LibState::Running) return 0;
  if (libState == LibState::Ended) return -1;
  TraceCall("LibInit");
  // A failed open leaves the state at NotStarted, so LibInit can be called again.
  if (!backend::Open(CANVAS_WIDTH, CANVAS_HEIGHT, caption.c_str(), windowed)) return -1;
  libState = LibState::Running;
  backBufferSelected = false;
  CanvasClear();
  return 0;
}

int LibEnd() {
  if (libState != LibState::Running) return 0;
  TraceCall("LibEnd");
  backend::StopMusic();
  backend::Close();
  libState = LibState::Ended;
  return 0;
}

int SelectBackBuffer(int target) {
  if (!PlatformRunning()) return -1;
  TraceCall("SelectBackBuffer", target);
  if (target != -2) return -1;
  backBufferSelected = true;
  return 0;
}

int ProcessMessage() {
  if (!PlatformRunning()) return -1;
  // The counter starts at 0, so the first pass is frame 1.
  ++runFrame;
  if (!backend::PumpEvents() || !FrameWithinLimit(RunFrame())) return -1;
  RunFrameStartHook(RunFrame());  // may restore a saved state, its frame number with it
  // The frame number is read afresh, since the hook may have changed it.
  return FrameMayRun(RunFrame()) ? 0 : -1;
}

int KeyDown(GameKey key) {
  if (!PlatformRunning() || !KnownGameKey(key)) return 0;
  // The game gets KeyAnswer's result, not the held state itself.
  return KeyAnswer(key, backend::KeyHeld(key)) ? 1 : 0;
}

unsigned MakeColor(int r, int g, int b) {
  // Each part keeps its low 8 bits, so 256 becomes 0 and -1 becomes 255; (255, 128, 0) gives
  // 0xFF8000.
  return (unsigned(r & 0xff) << 16) | (unsigned(g & 0xff) << 8) | unsigned(b & 0xff);
}

int ClearBackBuffer() {
  if (!PlatformRunning()) return -1;
  TraceCall("ClearBackBuffer");
  CanvasClear();
  return 0;
}

int PresentFrame() {
  if (!PlatformRunning()) return -1;
  TraceCall("PresentFrame");
  backend::Show(CanvasPixels(), CANVAS_WIDTH, CANVAS_HEIGHT, true);
  NotifyFramePresented(RunFrame());
  return 0;
}

unsigned GetTickMs() {
  unsigned now = TickAnswer(backend::TicksMs());
  TraceCall("GetTickMs", int(now));
  return now;
}
