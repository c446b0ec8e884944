// key_actions.h -- each key the game reads, with the player's action bound to it and the pad's
// stick direction that stands in for it: one table for the window and the page.
#pragma once

#include <array>

#include "platform/platform.h"

// The pad's left stick, in SDL's axis order and the browsers' standard mapping alike.
constexpr int STICK_NONE = -1;
constexpr int STICK_X = 0;
constexpr int STICK_Y = 1;

struct KeyAction {
  GameKey key;
  int action;  // BIND_* (preferences.h); -1 for Escape, which stays on its own key
  int stick;   // STICK_X, STICK_Y or STICK_NONE
  int stickSign;
};

// Escape first, then the bindable keys.
extern const std::array<KeyAction, 7> KEY_ACTIONS;

// The entry of KEY_ACTIONS for key; its index, or -1 for a key the game never reads.
int KeyActionIndex(GameKey key);
