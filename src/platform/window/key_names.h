// key_names.h -- keyboard keys and pad buttons by the names the settings file uses.
//
// A key's code is its USB HID usage number, which is also SDL's scan code, so the names and codes
// need no SDL here. Names compare without regard to case ("left shift" is "Left Shift").
#pragma once

#include <string>
#include <vector>

// The key's code, or -1 for a name no key has.
int KeyCodeOfName(const std::string& name);
// The key's name as the settings file writes it, or "" for a code no key has.
std::string KeyNameOfCode(int code);

// Keys (keys) or pad buttons by name, comma-separated; "-" for none.
std::string BoundNames(const std::vector<int>& codes, bool keys);

// A pad button's number (SDL's game-controller button order), or -1 for an unknown name.
int PadButtonOfName(const std::string& name);
std::string PadButtonNameOf(int button);

// Keys the player cannot bind to the game's actions: Escape quits at once, and the volume and
// fullscreen keys keep their own jobs.
bool KeyIsReserved(int code);

// Fixed keys (USB HID usage numbers).
constexpr int KEYCODE_ESCAPE = 41;
constexpr int KEYCODE_F7 = 64;
constexpr int KEYCODE_F8 = 65;
constexpr int KEYCODE_F9 = 66;
constexpr int KEYCODE_F10 = 67;
constexpr int KEYCODE_F11 = 68;
