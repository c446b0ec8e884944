// test_pad.cpp -- a virtual game controller for the tests, driven by a file of commands.
//
// Built in only with VARNOX_TEST_HOOKS (the tests' own copy of the game, varnox-test-pad); the
// shipped game compiles this file without it and refuses VARNOX_TEST_PAD with one line.
// With it, and only when VARNOX_TEST_PAD names a file: each frame the lines appended to it since the last look
// are carried out, so a test plugs a pad in, presses and unplugs it through SDL's own virtual
// joystick, as a real pad would through the driver. Commands, one a line:
//   attach | detach | press BUTTON | release BUTTON | axis AXIS VALUE
// with SDL's controller names (a, start, dpup, ...; leftx, lefty, ...) and VALUE -32768..32767.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sdl_backend.h"

#ifndef VARNOX_TEST_HOOKS

namespace sdl {

void TestPadStart() {
  if (getenv("VARNOX_TEST_PAD") != nullptr)
    fprintf(stderr, "varnox: VARNOX_TEST_PAD ignored: this build has no test hooks\n");
}
void TestPadPoll() {}
void TestPadStop() {}

}  // namespace sdl

#else

namespace {

std::string commandFile;
long readUpTo = 0;
std::string partialLine;
int deviceIndex = -1;
SDL_Joystick* joystick = nullptr;

void Attach() {
  if (joystick != nullptr) return;
  SDL_VirtualJoystickDesc desc = {};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Varnox test pad";
  deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
  joystick = deviceIndex >= 0 ? SDL_JoystickOpen(deviceIndex) : nullptr;
  if (joystick == nullptr) fprintf(stderr, "varnox: test pad: %s\n", SDL_GetError());
}

void Detach() {
  if (joystick == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == id)
      SDL_JoystickDetachVirtual(i);
}

void Carry(const std::string& line) {
  std::istringstream words(line);
  std::string command, name;
  long value = 0;
  words >> command >> name >> value;
  if (command == "attach") Attach();
  if (command == "detach") Detach();
  if (joystick == nullptr) return;
  if (command == "press" || command == "release") {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID)
      SDL_JoystickSetVirtualButton(joystick, button, command == "press");
  } else if (command == "axis") {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis != SDL_CONTROLLER_AXIS_INVALID) SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value));
  }
}

}  // namespace

namespace sdl {

void TestPadStart() {
  const char* file = getenv("VARNOX_TEST_PAD");
  commandFile = file != nullptr ? file : "";
  readUpTo = 0;
  partialLine.clear();
  if (!commandFile.empty()) fprintf(stderr, "varnox: test pad commands from %s\n", file);
}

void TestPadPoll() {
  if (commandFile.empty()) return;
  FILE* file = fopen(commandFile.c_str(), "r");
  if (file == nullptr) return;
  if (fseek(file, readUpTo, SEEK_SET) == 0) {
    for (int c; (c = fgetc(file)) != EOF; ++readUpTo) {
      if (c != '\n') {
        partialLine += char(c);
        continue;
      }
      Carry(partialLine);
      partialLine.clear();
    }
  }
  fclose(file);
}

void TestPadStop() {
  Detach();
  commandFile.clear();
}

}  // namespace sdl

#endif  // VARNOX_TEST_HOOKS
