// sdl_input.cpp -- events, the keyboard with its press latches, game controllers, window focus.
//
// The game reads key state once a frame, so a tap shorter than a frame would be lost: every key
// pressed since the last paced frame reads as down for that frame. Controllers stand in for the
// arrows (d-pad and left stick), Z (A) and Space (B); Escape stays on the keyboard.
#include <array>
#include <cstdlib>

#include "backend.h"
#include "platform.h"
#include "playback.h"
#include "sdl_backend.h"

namespace {

// Turns SDL events into the key state that KeyHeld answers and the quit flag that PumpEvents
// reports. PumpEvents drains the queue through HandleEvent, which updates the latches, the
// controller table and the focus flags. KeyHeld then combines keyboard, latches and controllers,
// and InputFrameDone drops the latches for the next frame. While the window is inactive,
// PumpEvents blocks, and the game with it.
constexpr int MAX_CONTROLLERS = 8;
constexpr Sint16 STICK_DEAD_ZONE = 12000;  // of 32767: a resting stick never reads as a push

enum GameKey { GK_ESCAPE, GK_Z, GK_SPACE, GK_UP, GK_LEFT, GK_RIGHT, GK_DOWN, GAME_KEY_COUNT };

struct KeyBinding {
  int scanCode;  // the game's code (KEY_* of platform.h)
  SDL_Scancode key;
  SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: keyboard only
  SDL_GameControllerAxis axis;      // SDL_CONTROLLER_AXIS_INVALID: no stick direction
  int axisSign;
};

// Rows stand in the order of the enum above, and row i owns latch i in pressedSinceFrame.
constexpr std::array<KeyBinding, GAME_KEY_COUNT> BINDINGS = {{
    {KEY_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_INVALID, 0},
    {KEY_Z, SDL_SCANCODE_Z, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0},
    {KEY_SPACE, SDL_SCANCODE_SPACE, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0},
    {KEY_UP, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1},
    {KEY_LEFT, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1},
    {KEY_DOWN, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1},
}};

std::array<bool, GAME_KEY_COUNT> pressedSinceFrame = {};
// A null slot is free. The table owns its open controllers: RemoveController closes one, InputStop
// the rest.
std::array<SDL_GameController*, MAX_CONTROLLERS> controllers = {};
bool quitAsked = false;
bool focused = true;
bool minimized = false;

int BindingOfScanCode(int scanCode) {
  for (int i = 0; i < GAME_KEY_COUNT; ++i)
    if (BINDINGS[i].scanCode == scanCode) return i;
  return -1;
}

void LatchKey(SDL_Scancode key) {
  for (int i = 0; i < GAME_KEY_COUNT; ++i)
    if (BINDINGS[i].key == key) pressedSinceFrame[i] = true;
}

// Only buttons latch here; a stick counts by its position at the moment ControllerHolds reads it.
void LatchButton(Uint8 button) {
  for (int i = 0; i < GAME_KEY_COUNT; ++i)
    if (BINDINGS[i].button != SDL_CONTROLLER_BUTTON_INVALID && BINDINGS[i].button == button)
      pressedSinceFrame[i] = true;
}

void AddController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The added event carries a device index, the removed event an instance id, so open pads are
  // compared by instance id.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A pad that is already open must not take a second slot.
  for (SDL_GameController* pad : controllers)
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  // With all eight slots taken, a further controller is ignored. A failed open stores null, which
  // leaves the slot free.
  for (SDL_GameController*& slot : controllers) {
    if (slot != nullptr) continue;
    slot = SDL_GameControllerOpen(deviceIndex);
    return;
  }
}

void RemoveController(SDL_JoystickID id) {
  for (SDL_GameController*& pad : controllers) {
    if (pad == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) continue;
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

bool ControllerHolds(const KeyBinding& binding) {
  if (binding.button == SDL_CONTROLLER_BUTTON_INVALID) return false;
  for (SDL_GameController* pad : controllers) {
    if (pad == nullptr) continue;
    if (SDL_GameControllerGetButton(pad, binding.button)) return true;
    if (binding.axis == SDL_CONTROLLER_AXIS_INVALID) continue;
    // The sign makes a push in the bound direction positive: up at -20000 times -1 is 20000, past
    // the dead zone. The int also holds 32768, which Sint16 could not.
    int value = SDL_GameControllerGetAxis(pad, binding.axis) * binding.axisSign;
    if (value > STICK_DEAD_ZONE) return true;
  }
  return false;
}

bool FullscreenChord(const SDL_KeyboardEvent& key) {
  // Without this, holding the keys down would keep toggling the mode.
  if (key.repeat) return false;
  if (key.keysym.scancode == SDL_SCANCODE_F11) return true;
  bool enter = key.keysym.scancode == SDL_SCANCODE_RETURN ||
               key.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimized = false; break;
    case SDL_WINDOWEVENT_CLOSE: quitAsked = true; break;
    default: break;
  }
}

void HandleEvent(const SDL_Event& event) {
  if (sdl::WindowLost(&event)) quitAsked = true;
  switch (event.type) {
    case SDL_QUIT: quitAsked = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_KEYDOWN:
      if (FullscreenChord(event.key))
        sdl::ToggleFullscreen();
      else if (event.key.keysym.scancode == SDL_SCANCODE_TAB && !event.key.repeat)
        PlaybackToggleSpeed();
      else if (!event.key.repeat)  // auto-repeat is no new press
        LatchKey(event.key.keysym.scancode);
      break;
    case SDL_CONTROLLERDEVICEADDED: AddController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: LatchButton(event.cbutton.button); break;
    default: break;
  }
}

bool Active() { return focused && !minimized; }

// The game stands still while its window is not active: sleep in SDL_WaitEvent, sound paused.
void WaitWhileInactive() {
  sdl::AudioPause(true);
  // The loop ends on a quit request, on the window becoming active, or when SDL_WaitEvent fails.
  SDL_Event event;
  while (!quitAsked && !Active() && SDL_WaitEvent(&event)) HandleEvent(event);
  sdl::AudioPause(false);
  // Presses made while the window was inactive must not reach the game as taps.
  pressedSinceFrame.fill(false);
  sdl::PacingRestart();
}

}  // namespace

namespace sdl {

void InputStart() {
  quitAsked = false;
  focused = true;
  minimized = false;
  pressedSinceFrame.fill(false);
}

void InputStop() {
  for (SDL_GameController*& pad : controllers) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

void InputFrameDone() { pressedSinceFrame.fill(false); }

}  // namespace sdl

namespace backend {

bool PumpEvents() {
  // No event is at hand yet, hence null; a window already lost ends the run before any polling.
  if (sdl::WindowLost(nullptr)) quitAsked = true;
  if (quitAsked) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // Checked after the queue is empty, so losing and regaining focus within one batch does not
  // pause.
  if (!quitAsked && !Active()) WaitWhileInactive();
  return !quitAsked;
}

bool KeyHeld(int scanCode) {
  int index = BindingOfScanCode(scanCode);
  if (index < 0) return false;
  const KeyBinding& binding = BINDINGS[index];
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // SDL's array shows the state after the last pump, so a key pressed and released within one
  // batch reads 0 there and is held only through its latch.
  return keys[binding.key] || pressedSinceFrame[index] || ControllerHolds(binding);
}

}  // namespace backend
