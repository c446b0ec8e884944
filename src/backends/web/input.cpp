// input.cpp -- the web backend's keys: the page's keyboard and gamepads, or a keys file.
#include "platform/backend.h"
#include "platform/trace.h"
#include "web_backend.h"

namespace web {

void InputFrameDone() { varnox_keys_frame_done(); }

}  // namespace web

namespace backend {

bool PumpEvents() {
  if (web::Scripted()) return web::ScriptedFrameAllowed(TraceFrame());
  return varnox_pump() != 0;
}

bool KeyHeld(int scanCode) {
  if (web::Scripted()) return web::ScriptedKeyHeld(TraceFrame(), scanCode);
  return varnox_key_held(scanCode) != 0;
}

}  // namespace backend
