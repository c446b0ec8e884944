// present.cpp -- which of the game's presents the page skips: while a replay runs ahead to the
// game it is watched from, its frames run flat out, undrawn and unheard; a replay at 2x or 4x
// shows only some.
#include <emscripten.h>

#include "platform/window/playback.h"
#include "web_backend.h"

namespace {

constexpr int FRAMES_PER_YIELD = 240;  // while running ahead, the page gets a turn this often

bool silenced = false;

}  // namespace

namespace web {

bool PresentSkipped(int frame) {
  if (Scripted()) return false;
  const bool ahead = PlaybackRunningAhead();
  if (ahead != silenced) {
    silenced = ahead;
    varnox_audio_mute(ahead ? 1 : 0);
  }
  if (ahead) {
    InputFrameDone();
    if (frame % FRAMES_PER_YIELD == 0) emscripten_sleep(0);
    return true;
  }
  if (!PlaybackSkipsPresent()) return false;
  InputFrameDone();
  return true;
}

}  // namespace web
