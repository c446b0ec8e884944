// pacing.cpp -- 60 steps a second from the page's animation frames, and the tick count.
//
// The page's JS counts steps with a fixed-step accumulator on requestAnimationFrame, capped per
// animation frame and stopped while the tab is hidden. Here a paced present takes the next step,
// sleeping through ASYNCIFY until one is due, so the game's own loop runs unchanged. In practice's
// slow motion a frame stays up for two or four steps.
#include <emscripten.h>

#include "platform/backend.h"
#include "platform/run_state.h"
#include "platform/window/practice.h"
#include "web_backend.h"

namespace web {

void PaceFrame() {
  if (Scripted()) {
    ScriptedFrameShown(RunFrame());
    return;
  }
  InputFrameDone();
  varnox_script_frame(RunFrame());  // the page's face: the frame on screen
  for (int step = 0; step < PracticeSlowFactor(); ++step)
    if (!varnox_take_step()) varnox_wait_step();
}

}  // namespace web

namespace backend {

uint32_t TicksMs() { return uint32_t(emscripten_get_now()); }

}  // namespace backend
