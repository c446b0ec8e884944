// input.cpp -- events, the bound keys with their press latches, game controllers, pause, the
// volume keys and window focus.
//
// The game reads key state once a frame, so a tap shorter than a frame would be lost: every key
// pressed since the last paced frame reads as down for that frame. The player's bindings map keys
// and pad buttons onto the game's scan codes; the left stick stands in for the arrows; Escape
// stays on its key. While paused (the pause key or button, or the window losing focus) no game
// frame runs: ProcessMessage waits here, redrawing the dimmed last frame a few times a second.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/key_record.h"
#include "platform/platform.h"
#include "platform/window/key_actions.h"
#include "platform/window/front_end.h"
#include "platform/window/front_keys.h"
#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/overlay.h"
#include "platform/window/pause_hint.h"
#include "platform/window/playback.h"
#include "platform/window/practice.h"
#include "platform/window/preferences.h"
#include "platform/window/rotation.h"
#include "platform/window/volume_keys.h"
#include "platform/window/watch_keys.h"
#include "sdl_backend.h"

namespace {

constexpr int MAX_CONTROLLERS = 8;
constexpr Sint16 STICK_DEAD_ZONE = 12000;  // of 32767: a resting stick never reads as a push
constexpr Uint32 PAUSED_REDRAW_MS = 100;   // how often the paused picture is drawn again

static_assert(SDL_CONTROLLER_AXIS_LEFTX == STICK_X && SDL_CONTROLLER_AXIS_LEFTY == STICK_Y);
static_assert(SDL_CONTROLLER_BUTTON_BACK == PAD_BUTTON_BACK && SDL_SCANCODE_M == KEYCODE_MENU);
constexpr int ESCAPE_INDEX = 0;  // KEY_ACTIONS lists Escape first

// Latched per entry of KEY_ACTIONS (key_actions.h).
std::array<bool, KEY_ACTIONS.size()> pressedSinceFrame = {};
std::array<SDL_GameController*, MAX_CONTROLLERS> controllers = {};
bool quitAsked = false;
bool paused = false;
SDL_JoystickID playingPad = -1;  // the pad that moved or pressed last: pulling it out pauses
// Escape reaches the game only where it quits at once, or once the player confirmed quitting.
bool escapeLet = false;
bool quitQuestion = false;  // the pause screen asks whether to quit
constexpr const char* QUIT_QUESTION =
    "Quit the game? The game under way ends. Esc again: quit, any other key: go on";

bool Bound(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool KeyActs(int action, SDL_Scancode key) {
  return action >= 0 ? Bound(GetInputBindings().keys[action], key) : key == SDL_SCANCODE_ESCAPE;
}

bool ButtonActs(int action, int button) {
  return action >= 0 && Bound(GetInputBindings().buttons[action], button);
}

void LatchKey(SDL_Scancode key) {
  for (size_t i = 0; i < KEY_ACTIONS.size(); ++i)
    if (KeyActs(KEY_ACTIONS[i].action, key)) pressedSinceFrame[i] = true;
}

void LatchButton(int button) {
  for (size_t i = 0; i < KEY_ACTIONS.size(); ++i)
    if (ButtonActs(KEY_ACTIONS[i].action, button)) pressedSinceFrame[i] = true;
}

void AddController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : controllers)
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  for (SDL_GameController*& slot : controllers) {
    if (slot != nullptr) continue;
    slot = SDL_GameControllerOpen(deviceIndex);
    return;
  }
}

// A pad pulled out mid-press must not leave its keys down: its latched presses go with it. The
// pad being played with pauses the game as it goes, as losing the focus does.
void RemoveController(SDL_JoystickID id) {
  if (id == playingPad) {
    paused = true;
    playingPad = -1;
  }
  for (SDL_GameController*& pad : controllers) {
    if (pad == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) continue;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    for (size_t i = 0; i < KEY_ACTIONS.size(); ++i)
      if (KEY_ACTIONS[i].action >= 0 && !GetInputBindings().buttons[KEY_ACTIONS[i].action].empty())
        pressedSinceFrame[i] = false;
  }
}

bool ControllerHolds(const KeyAction& key) {
  if (key.action < 0) return false;
  const std::vector<int>& buttons = GetInputBindings().buttons[key.action];
  for (SDL_GameController* pad : controllers) {
    if (pad == nullptr) continue;
    for (int button : buttons)
      if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(button))) return true;
    if (key.stick == STICK_NONE) continue;
    int value = SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(key.stick)) * key.stickSign;
    if (value > STICK_DEAD_ZONE) return true;
  }
  return false;
}

bool KeyboardHolds(const KeyAction& key) {
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  if (key.action < 0) return escapeLet && state[SDL_SCANCODE_ESCAPE] != 0;
  for (int code : GetInputBindings().keys[key.action])
    if (code > 0 && code < SDL_NUM_SCANCODES && state[code]) return true;
  return false;
}

bool AnyLiveKeyHeld() {
  for (const KeyAction& key : KEY_ACTIONS)
    if (key.action >= 0 && (KeyboardHolds(key) || ControllerHolds(key))) return true;
  return false;
}

bool FullscreenChord(const SDL_KeyboardEvent& key) {
  if (key.keysym.scancode == SDL_SCANCODE_F11) return true;
  bool enter = key.keysym.scancode == SDL_SCANCODE_RETURN ||
               key.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

// F7/F8 lower and raise the effects, F9/F10 the music (volume_keys.h).
bool VolumeKey(SDL_Scancode key) {
  return StepVolumeForKey(int(key), SDL_GetTicks(),
                          [](const SoundPreferences&) { sdl::AudioApplyVolumes(); });
}

// Escape on the title (or in a replay) quits at once; over a game it pauses, and in the pause it
// asks once; only the answer lets it reach the game, as the key it is. True when it was handled.
bool EscapeKey(SDL_Scancode code) {
  if (code != SDL_SCANCODE_ESCAPE || OptionsScreenOpen()) return false;
  if (KeyReplaying() || FrontEndEscapeQuitsAtOnce() || quitQuestion) {
    escapeLet = true;
    LatchKey(code);
    paused = false;
    return true;
  }
  if (!paused) {
    paused = true;
    return true;
  }
  quitQuestion = true;
  OverlaySetPauseQuestion(QUIT_QUESTION);
  return true;
}

// While paused: fire opens the options screen, and there the game's keys move through it.
// True when the key was the screen's.
bool PausedMenuKey(SDL_Scancode code) {
  if (!paused) return false;
  const int action = ActionOfKey(code);
  if (!OptionsScreenOpen()) {
    if (action != BIND_FIRE && action != BIND_FIRE2) return false;
    OptionsScreenShow();
    return true;
  }
  OptionsInput input;
  if (code == SDL_SCANCODE_ESCAPE) {
    OptionsScreenInput(OptionsInput::Back);
  } else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
    OptionsScreenInput(OptionsInput::Confirm);
  } else if (action == BIND_PAUSE) {
    return false;  // resumes, closing the screen
  } else if (OptionsInputOfAction(action, false, input)) {
    OptionsScreenInput(input);
  }
  return true;
}

bool PausedMenuButton(int button) {
  if (!paused) return false;
  const int action = ActionOfButton(button);
  if (!OptionsScreenOpen()) {
    if (action != BIND_FIRE) return false;
    OptionsScreenShow();
    return true;
  }
  if (action == BIND_PAUSE) return false;
  OptionsInput input;
  if (OptionsInputOfAction(action, true, input)) OptionsScreenInput(input);
  return true;
}

// Practice's keys (watch_keys.h), but not while the options screen or the front end has the
// keys, and not F1 on the title, which opens the front menu.
bool PracticeKeyHere(const SDL_KeyboardEvent& key) {
  if (OptionsScreenOpen() || FrontEndTakesInput()) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  if (code == SDL_SCANCODE_F1 && !shift && FrontEndPhase() == GamePhase::Title) return false;
  return PracticeKey(code, shift, paused);
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;  // auto-repeat is no new press
  const SDL_Scancode code = key.keysym.scancode;
  if (OptionsScreenWantsKey()) {
    OptionsScreenCaptureKey(code);
    return;
  }
  OverlayHideNotes();  // read: any key puts the start-up notes away
  if (FullscreenChord(key)) {
    sdl::ToggleFullscreen();
    return;
  }
  if (VolumeKey(code)) return;
  if (code == SDL_SCANCODE_TAB) PlaybackToggleSpeed();  // only a replay has speeds
  if (!OptionsScreenOpen() && ReplayKey(code, paused)) return;  // watch_keys.h
  if (PracticeKeyHere(key)) return;
  if (FrontEndKey(int(code))) return;
  if (EscapeKey(code)) return;
  if (quitQuestion) {  // any other key: no
    quitQuestion = false;
    OverlaySetPauseQuestion("");
    if (!Bound(GetInputBindings().keys[BIND_PAUSE], code)) return;
  }
  if (PausedMenuKey(code)) return;
  if (Bound(GetInputBindings().keys[BIND_PAUSE], code)) {
    paused = !paused;
    return;
  }
  LatchKey(code);
}

void HandleButtonDown(int button) {
  if (OptionsScreenWantsButton()) {
    OptionsScreenCaptureButton(button);
    return;
  }
  if (FrontEndButton(button)) return;
  if (quitQuestion) {
    quitQuestion = false;
    OverlaySetPauseQuestion("");
  }
  if (PausedMenuButton(button)) return;
  if (Bound(GetInputBindings().buttons[BIND_PAUSE], button))
    paused = !paused;
  else
    LatchButton(button);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: paused = true; break;
    case SDL_WINDOWEVENT_CLOSE: quitAsked = true; break;
    // The window's pixels are gone or no longer fit: the next frame is sent whole.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: sdl::RedrawNeeded(); break;
    default: break;
  }
}

void HandleEvent(const SDL_Event& event) {
  if (sdl::WindowLost(&event)) quitAsked = true;
  switch (event.type) {
    case SDL_QUIT: quitAsked = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_CONTROLLERDEVICEADDED: AddController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      playingPad = event.cbutton.which;
      HandleButtonDown(event.cbutton.button);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (std::abs(event.caxis.value) > STICK_DEAD_ZONE) playingPad = event.caxis.which;
      break;
    default: break;
  }
}

void HandleEvents() {
  sdl::TestPadPoll();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// No game frame runs until the player resumes: the dimmed last frame is redrawn now and then, the
// sound stands still. Presses made meanwhile are dropped, so the game's latch rules read the keys
// as they are held at resume; only Escape carries through, to quit at once.
void StayPaused() {
  OverlaySetPaused(true);
  sdl::AudioPause(true);
  while ((paused || FrontEndHoldsGame()) && !quitAsked) {
    sdl::RedrawLastFrame();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, PAUSED_REDRAW_MS)) HandleEvent(event);
    HandleEvents();
    if (FrontEndWantsExit()) quitAsked = true;
  }
  quitQuestion = false;
  OverlaySetPauseQuestion("");
  OverlaySetPaused(false);
  OptionsScreenHide();
  sdl::AudioPause(false);
  const bool escape = pressedSinceFrame[ESCAPE_INDEX];
  pressedSinceFrame.fill(false);
  pressedSinceFrame[ESCAPE_INDEX] = escape;
  sdl::PacingRestart();
}


void ShowPauseHints() {
  OverlaySetPauseHint(PauseHint(PausedEscape::Quits).c_str());
  const std::vector<int>& fire = GetInputBindings().keys[BIND_FIRE];
  const std::string options = (fire.empty() ? std::string("Fire") : KeyNameOfCode(fire.front())) +
                              " for options";
  OverlaySetPauseOptionsHint(options.c_str());
}

}  // namespace

namespace sdl {

void InputStart() {
  quitAsked = false;
  paused = false;
  escapeLet = false;
  quitQuestion = false;
  WatchKeysReset();
  playingPad = -1;
  pressedSinceFrame.fill(false);
  ShowPauseHints();
  OptionsHooks hooks;
  hooks.toggleFullscreen = sdl::ToggleFullscreen;
  hooks.setScale = sdl::SetWindowScale;
  hooks.setRotation = sdl::SetRotation;
  hooks.applyVolumes = sdl::AudioApplyVolumes;
  hooks.largestScale = sdl::LargestWindowScale;
  hooks.bindingsChanged = ShowPauseHints;
  OptionsScreenSetHooks(hooks);
  TestPadStart();
}

void InputStop() {
  TestPadStop();
  for (SDL_GameController*& pad : controllers) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

void InputFrameDone() { pressedSinceFrame.fill(false); }

}  // namespace sdl

namespace backend {

bool PumpEvents() {
  if (sdl::WindowLost(nullptr)) quitAsked = true;
  if (quitAsked) return false;
  // A replay reads no keys of the player's but Escape and Tab: it keeps the early schedule.
  if (!KeyReplaying()) sdl::PacingBeforeInput();
  WatchKeysBeforeFrame(paused);
  HandleEvents();
  if (FrontEndWantsExit()) quitAsked = true;
  // A pause asked for while a replay runs ahead waits for its first frame shown.
  if ((paused || FrontEndHoldsGame()) && !quitAsked && !PlaybackRunningAhead()) StayPaused();
  PracticeRewind(SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_BACKSPACE] != 0);
  FrontEndLiveKeysHeld(AnyLiveKeyHeld());
  return !quitAsked;
}

bool KeyHeld(GameKey gameKey) {
  // The shell's keys stand in for the player's while it holds them back (not Escape, which has
  // its own rule).
  if (FrontEndMasksKeys() && gameKey != KEY_ESCAPE) return FrontEndPresses(gameKey);
  const int index = KeyActionIndex(ScreenArrowFor(gameKey, GetWindowPreferences().rotate));
  if (index < 0) return false;
  const KeyAction& key = KEY_ACTIONS[index];
  return KeyboardHolds(key) || pressedSinceFrame[index] || ControllerHolds(key);
}

}  // namespace backend
