// input.cpp -- the web backend's keys: the page's keyboard and gamepads through the player's
// bindings, or a keys file; the shell's front menu, panel and options screen (front_keys.h),
// pause, the volume keys, the replay's and practice's keys.
//
// The game reads key state once a frame, so every key pressed since the last paced frame reads as
// down for that frame. On the page Escape never reaches the game: it opens the pause screen, so a
// stray press never ends the game for good. While paused (the pause key or button, Escape, the
// page losing focus or being hidden) no game frame runs: ProcessMessage waits here, redrawing the
// dimmed last frame a few times a second, with the sound stopped; so it does while the front menu
// is open.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/key_record.h"
#include "platform/platform.h"
#include "platform/window/front_end.h"
#include "platform/window/front_keys.h"
#include "platform/window/key_actions.h"
#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/overlay.h"
#include "platform/window/pause_hint.h"
#include "platform/window/playback.h"
#include "platform/window/preferences.h"
#include "platform/window/rotation.h"
#include "platform/window/practice.h"
#include "platform/window/volume_keys.h"
#include "platform/window/watch_keys.h"
#include "web_backend.h"

namespace {

constexpr int PAUSED_REDRAW_MS = 100;  // how often the paced picture is drawn again

bool paused = false;
bool quitAsked = false;  // the page ends this run (to start another)

bool Bound(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// F7/F8 lower and raise the effects, F9/F10 the music (volume_keys.h).
bool VolumeKey(int code) {
  return StepVolumeForKey(code, backend::TicksMs(), [](const SoundPreferences& levels) {
    varnox_volumes(levels.music, levels.effects);
  });
}

bool ShiftHeld() {
  return varnox_key_held(KEYCODE_LEFT_SHIFT) != 0 || varnox_key_held(KEYCODE_RIGHT_SHIFT) != 0;
}

void HandlePad(int button) {
  if (OptionsScreenWantsButton()) {
    OptionsScreenCaptureButton(button);
  } else if (FrontEndButton(button)) {
  } else if (Bound(GetInputBindings().buttons[BIND_PAUSE], button)) {
    paused = !paused;
  }
}

void HandlePress(int code) {
  const InputBindings& bindings = GetInputBindings();
  if (code == PRESS_FOCUS_LOST) {
    paused = true;
  } else if (code >= PRESS_PAD) {
    HandlePad(code - PRESS_PAD);
  } else if (OptionsScreenWantsKey()) {
    OptionsScreenCaptureKey(code);
  } else if (VolumeKey(code)) {
  } else if (code == KEYCODE_TAB) {
    PlaybackToggleSpeed();  // only a replay has speeds
  } else if (!OptionsScreenOpen() && ReplayKey(code, paused)) {
  } else if (PracticeMayTakeKey(code, ShiftHeld()) && PracticeKey(code, ShiftHeld(), paused)) {
  } else if (FrontEndKey(code)) {
  } else if (code == KEYCODE_ESCAPE || Bound(bindings.keys[BIND_PAUSE], code)) {
    paused = !paused;
  }
}

void HandlePresses() {
  if (varnox_pump() == 0) quitAsked = true;
  for (int code = varnox_next_press(); code != 0; code = varnox_next_press()) HandlePress(code);
}

// No game frame runs until the player resumes; presses made meanwhile are dropped, so the game
// reads the keys as they are held at resume.
void StayPaused() {
  OverlaySetPaused(true);
  varnox_paused(1);
  while ((paused || FrontEndHoldsGame()) && !quitAsked) {
    web::RedrawLastFrame();
    emscripten_sleep(PAUSED_REDRAW_MS);
    HandlePresses();
  }
  OverlaySetPaused(false);
  OptionsScreenHide();
  varnox_paused(0);
}

bool PageHolds(const KeyAction& key) {
  if (key.action < 0) return false;
  const InputBindings& bindings = GetInputBindings();
  for (int code : bindings.keys[key.action])
    if (varnox_key_held(code)) return true;
  for (int button : bindings.buttons[key.action])
    if (varnox_pad_button_held(button)) return true;
  return key.stick != STICK_NONE && varnox_pad_axis_beyond(key.stick, key.stickSign);
}

bool AnyLiveKeyHeld() {
  return std::any_of(KEY_ACTIONS.begin(), KEY_ACTIONS.end(), PageHolds);
}

// The keys the page keeps from the browser: the bound ones and the fixed ones.
void UseKeys() {
  for (const std::vector<int>& keys : GetInputBindings().keys)
    for (int code : keys) varnox_keys_use(code);
  for (int code : {KEYCODE_ESCAPE, KEYCODE_F1, KEYCODE_F7, KEYCODE_F8, KEYCODE_F9, KEYCODE_F10,
                   KEYCODE_RETURN, KEYCODE_KP_ENTER})
    varnox_keys_use(code);
}

void ApplyVolumes() {
  const SoundPreferences& levels = GetSoundPreferences();
  varnox_volumes(levels.music, levels.effects);
}


}  // namespace

namespace web {

void InputStart() {
  paused = false;
  quitAsked = false;
  UseKeys();
  if (KeyReplaying() || PracticeOn())
    for (int code : WATCH_KEY_CODES) varnox_keys_use(code);
  WatchKeysReset();
  ApplyVolumes();
  OverlaySetPauseHint(PauseHint(PausedEscape::Resumes).c_str());
  // The front menu's options screen: what the page can do (the canvas's shape and fullscreen
  // are the page's own).
  OptionsHooks hooks;
  hooks.applyVolumes = ApplyVolumes;
  hooks.bindingsChanged = UseKeys;
  OptionsScreenSetHooks(hooks);
}

void InputFrameDone() { varnox_keys_frame_done(); }

}  // namespace web

namespace backend {

bool PumpEvents() {
  if (web::Scripted()) return true;
  WatchKeysBeforeFrame(paused);
  HandlePresses();
  if (FrontEndWantsExit()) quitAsked = true;
  // A pause asked for while a replay runs ahead waits for its first frame shown.
  if ((paused || FrontEndHoldsGame()) && !quitAsked && !PlaybackRunningAhead()) StayPaused();
  if (FrontEndWantsExit()) quitAsked = true;
  PracticeRewind(varnox_key_held(KEYCODE_BACKSPACE) != 0);
  FrontEndLiveKeysHeld(AnyLiveKeyHeld());
  return !quitAsked;
}

bool KeyHeld(GameKey gameKey) {
  if (web::Scripted()) return false;
  // The shell's keys stand in for the player's while it holds them back.
  if (FrontEndMasksKeys()) return FrontEndPresses(gameKey);
  // The arrows follow a turned picture, as in the desktop window. Escape never reaches the game
  // from the page.
  const int index = KeyActionIndex(ScreenArrowFor(gameKey, GetWindowPreferences().rotate));
  return index >= 0 && PageHolds(KEY_ACTIONS[index]);
}

}  // namespace backend
