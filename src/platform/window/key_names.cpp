// key_names.cpp -- the table of key and pad button names (SDL's own spellings).
#include "key_names.h"

#include <strings.h>

#include <array>
#include <vector>

namespace {

// Translates between names and numbers in both directions, for keyboard keys and for pad buttons.
// Keys come from one list of name and code pairs, built on first use and searched from the front;
// a pad button's number is its place in PAD_BUTTONS. Name lookups ignore case and give -1 on a
// miss, while number lookups give an empty string. BoundNames joins the results of the number
// lookups into one line of text.
struct NamedKey {
  const char* name;
  int code;
};

// Keys whose codes run in a row: the letters, the digits, F1-F12 and the keypad's digits.
std::vector<NamedKey> RunsOfKeys() {
  static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                        "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                        "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const char* const functions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  static const char* const keypad[] = {"Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4",
                                       "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8",
                                       "Keypad 9", "Keypad 0"};
  std::vector<NamedKey> keys;
  // The order of the names carries the codes: C, at index 2, gets 4 + 2 = 6, and 0 stands last
  // among the digits because its code, 39, follows that of 9. Moving a name would silently change
  // codes.
  for (int i = 0; i < 26; ++i) keys.push_back({letters[i], 4 + i});
  for (int i = 0; i < 10; ++i) keys.push_back({digits[i], 30 + i});
  for (int i = 0; i < 12; ++i) keys.push_back({functions[i], 58 + i});
  for (int i = 0; i < 10; ++i) keys.push_back({keypad[i], 89 + i});
  return keys;
}

const std::vector<NamedKey>& Keys() {
  // Built by the first call and shared by later ones, so the returned reference stays valid.
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> all = RunsOfKeys();
    const NamedKey others[] = {
        {"Return", 40}, {"Escape", 41}, {"Backspace", 42}, {"Tab", 43}, {"Space", 44},
        {"-", 45}, {"=", 46}, {"[", 47}, {"]", 48}, {"\\", 49}, {";", 51}, {"'", 52},
        {"`", 53}, {",", 54}, {".", 55}, {"/", 56}, {"CapsLock", 57}, {"PrintScreen", 70},
        {"ScrollLock", 71}, {"Pause", 72}, {"Insert", 73}, {"Home", 74}, {"PageUp", 75},
        {"Delete", 76}, {"End", 77}, {"PageDown", 78}, {"Right", 79}, {"Left", 80},
        {"Down", 81}, {"Up", 82}, {"Numlock", 83}, {"Keypad /", 84}, {"Keypad *", 85},
        {"Keypad -", 86}, {"Keypad +", 87}, {"Keypad Enter", 88}, {"Keypad .", 99},
        {"Left Ctrl", 224}, {"Left Shift", 225}, {"Left Alt", 226}, {"Left GUI", 227},
        {"Right Ctrl", 228}, {"Right Shift", 229}, {"Right Alt", 230}, {"Right GUI", 231},
    };
    all.insert(all.end(), std::begin(others), std::end(others));
    return all;
  }();
  return keys;
}

// Inserting or reordering names renumbers the buttons: leftshoulder is 9 only because nine names
// precede it.
constexpr std::array<const char*, 21> PAD_BUTTONS = {
    "a",          "b",          "x",          "y",         "back",          "guide",   "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",    "misc1",      "paddle1",    "paddle2",   "paddle3",       "paddle4", "touchpad",
};

}  // namespace

int KeyCodeOfName(const std::string& name) {
  for (const NamedKey& key : Keys())
    if (strcasecmp(key.name, name.c_str()) == 0) return key.code;
  return -1;
}

std::string KeyNameOfCode(int code) {
  for (const NamedKey& key : Keys())
    if (key.code == code) return key.name;
  return "";
}

int PadButtonOfName(const std::string& name) {
  for (size_t i = 0; i < PAD_BUTTONS.size(); ++i)
    if (strcasecmp(PAD_BUTTONS[i], name.c_str()) == 0) return int(i);
  return -1;
}

std::string PadButtonNameOf(int button) {
  return button >= 0 && button < int(PAD_BUTTONS.size()) ? PAD_BUTTONS[button] : "";
}

// F7 to F11 are 64 to 68, an unbroken run, so one range test covers them; F6 (63) and F12 (69)
// stay bindable.
bool KeyIsReserved(int code) {
  return code == KEYCODE_ESCAPE || (code >= KEYCODE_F7 && code <= KEYCODE_F11);
}

std::string BoundNames(const std::vector<int>& codes, bool keys) {
  std::string names;
  // The separator depends on names already holding text, so codes 44 and 4 give "Space, A" without
  // a leading comma.
  for (int code : codes)
    names += (names.empty() ? "" : ", ") + (keys ? KeyNameOfCode(code) : PadButtonNameOf(code));
  return names.empty() ? "-" : names;
}
