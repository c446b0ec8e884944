// front_keys.h -- the player's keys and pad buttons as the shell's screens read them: the front
// menu, the end-of-game panel and the options screen, for the window and the page alike.
//
// Keys are USB HID usage numbers (key_names.h), pad buttons SDL's game-controller numbers: the
// desktop's and the page's events both come in those, so each backend hands its presses here and
// goes on with its own rules only when the shell did not take one.
#pragma once

#include "options_screen.h"
#include "watch_keys.h"

constexpr int KEYCODE_MENU = 16;  // M: opens the front menu on the title (F1 too), unless bound
constexpr int PAD_BUTTON_BACK = 4;

// The action (BIND_*) a key or pad button is bound to, or -1.
int ActionOfKey(int code);
int ActionOfButton(int button);

// The options screen's input for an action, turned back into the picture's own directions (the
// screens are drawn turned with the game); false for an action that has none. pad: a pad's second
// button goes back, as it has no Escape.
bool OptionsInputOfAction(int action, bool pad, OptionsInput& input);

// The shell's menus and panel (front_end.h) take the key when one is open, or the menu key on the
// title. True when the key or button was the shell's.
bool FrontEndKey(int code);
bool FrontEndButton(int button);

// Whether practice's keys (watch_keys.h) may have a key: not while the shell's screens take it,
// and F1 on the title opens the front menu.
bool PracticeMayTakeKey(int code, bool shift);
