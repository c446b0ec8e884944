// key_actions.cpp -- the game's keys and the actions bound to them.
#include "key_actions.h"

#include "preferences.h"

// Ties the game's keys to their bind actions and stick directions; a key's place in this table is
// the index that KeyActionIndex finds by searching from the front.
const std::array<KeyAction, 7> KEY_ACTIONS = {{
    {KEY_ESCAPE, -1, STICK_NONE, 0},
    {KEY_Z, BIND_FIRE, STICK_NONE, 0},
    {KEY_SPACE, BIND_FIRE2, STICK_NONE, 0},
    {KEY_UP, BIND_UP, STICK_Y, -1},
    {KEY_LEFT, BIND_LEFT, STICK_X, -1},
    {KEY_RIGHT, BIND_RIGHT, STICK_X, 1},
    {KEY_DOWN, BIND_DOWN, STICK_Y, 1},
}};

int KeyActionIndex(GameKey key) {
  for (size_t i = 0; i < KEY_ACTIONS.size(); ++i)
    if (KEY_ACTIONS[i].key == key) return int(i);
  return -1;
}
