// present.cpp -- which of the game's presents the page skips: the frames before the game a
// replay is watched from run flat out without drawing, and a replay at 2x or 4x shows only some.
#include <emscripten.h>

#include "platform/window/playback.h"
#include "web_backend.h"

namespace {

constexpr int FRAMES_PER_YIELD = 240;  // while running ahead, the page gets a turn this often

int fastForwardUntil = 0;

}  // namespace

namespace web {

void FastForwardUntil(int frame) { fastForwardUntil = frame; }

bool PresentSkipped(int frame) {
  if (Scripted()) return false;
  if (frame < fastForwardUntil) {
    InputFrameDone();
    if (frame % FRAMES_PER_YIELD == 0) emscripten_sleep(0);
    return true;
  }
  if (!PlaybackSkipsPresent()) return false;
  InputFrameDone();
  return true;
}

}  // namespace web
