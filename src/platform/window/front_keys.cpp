// front_keys.cpp -- keys and pad buttons onto the shell's screens' inputs.
#include "front_keys.h"

#include <algorithm>
#include <vector>

#include "front_end.h"
#include "key_names.h"
#include "preferences.h"
#include "rotation.h"

namespace {

// Turns key and pad codes into bound actions, actions into the options screen's inputs, and those
// into the FrontInput handed to FrontEndInput. A true from FrontEndKey or FrontEndButton means the
// shell took the press, so the backend's own rules must not see it. The bindings and the picture's
// rotation are read afresh on each press, so a change counts at once.
bool Bound(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The direction a bound arrow points on the screen, turned back into the picture's own.
GameKey PictureArrow(GameKey screenArrow) {
  // ScreenArrowFor goes from game arrow to screen arrow, so the way back is found by trying all
  // four.
  for (GameKey gameArrow : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
    if (ScreenArrowFor(gameArrow, GetWindowPreferences().rotate) == screenArrow) return gameArrow;
  return screenArrow;
}

FrontInput FrontInputOf(OptionsInput input) {
  switch (input) {
    case OptionsInput::Up: return FrontInput::Up;
    case OptionsInput::Down: return FrontInput::Down;
    case OptionsInput::Left: return FrontInput::Left;
    case OptionsInput::Right: return FrontInput::Right;
    case OptionsInput::Confirm: return FrontInput::Confirm;
    default: return FrontInput::Back;
  }
}

bool MenuKey(int code) {
  return code == KEYCODE_F1 || (code == KEYCODE_MENU && ActionOfKey(code) < 0);
}

}  // namespace

int ActionOfKey(int code) {
  // A code bound to two actions gives the lower-numbered one.
  for (int action = 0; action < BIND_ACTION_COUNT; ++action)
    if (Bound(GetInputBindings().keys[action], code)) return action;
  return -1;
}

int ActionOfButton(int button) {
  for (int action = 0; action < BIND_ACTION_COUNT; ++action)
    if (Bound(GetInputBindings().buttons[action], button)) return action;
  return -1;
}

bool OptionsInputOfAction(int action, bool pad, OptionsInput& input) {
  // Indexed by action - BIND_UP, so it must keep the order of the BIND_ arrows.
  const GameKey arrows[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
  if (action >= BIND_UP && action <= BIND_RIGHT) {
    switch (PictureArrow(arrows[action - BIND_UP])) {
      case KEY_UP: input = OptionsInput::Up; break;
      case KEY_DOWN: input = OptionsInput::Down; break;
      case KEY_LEFT: input = OptionsInput::Left; break;
      default: input = OptionsInput::Right; break;
    }
    return true;
  }
  if (action == BIND_FIRE || (action == BIND_FIRE2 && !pad)) {
    input = OptionsInput::Confirm;
    return true;
  }
  // Only a pad gets here; a key's second fire has confirmed above.
  if (action == BIND_FIRE2) {
    input = OptionsInput::Back;
    return true;
  }
  return false;
}

bool FrontEndKey(int code) {
  // Asked before FrontEndTakesInput, since this key must also work with nothing open yet.
  if (MenuKey(code)) return FrontEndInput(FrontInput::Menu);
  if (!FrontEndTakesInput()) return false;
  OptionsInput input;
  // Escape and Enter are tested before the bindings, so binding them to an action does not change
  // what they do here.
  if (code == KEYCODE_ESCAPE) {
    if (!FrontEndHoldsGame()) return false;  // over a running game Escape keeps its own rule
    FrontEndInput(FrontInput::Back);
  } else if (code == KEYCODE_RETURN || code == KEYCODE_KP_ENTER) {
    FrontEndInput(FrontInput::Confirm);
  } else if (ActionOfKey(code) == BIND_PAUSE) {
    if (!FrontEndHoldsGame()) return false;
    FrontEndInput(FrontInput::Menu);
  } else if (OptionsInputOfAction(ActionOfKey(code), false, input)) {
    FrontEndInput(FrontInputOf(input));
  }
  // A key with no meaning here is still taken while a screen is open.
  return true;
}

bool FrontEndButton(int button) {
  if (button == PAD_BUTTON_BACK && ActionOfButton(button) < 0) return FrontEndInput(FrontInput::Menu);
  if (!FrontEndTakesInput()) return false;
  const int action = ActionOfButton(button);
  OptionsInput input;
  if (action == BIND_PAUSE) {
    if (!FrontEndHoldsGame()) return false;
    FrontEndInput(FrontInput::Menu);
  } else if (OptionsInputOfAction(action, true, input)) {
    FrontEndInput(FrontInputOf(input));
  }
  return true;
}

bool PracticeMayTakeKey(int code, bool shift) {
  if (OptionsScreenOpen() || FrontEndTakesInput()) return false;
  return code != KEYCODE_F1 || shift || FrontEndPhase() != GamePhase::Title;
}
