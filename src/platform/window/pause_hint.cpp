// pause_hint.cpp -- the pause screen's hint, from the player's bindings.
#include "pause_hint.h"

#include <cctype>
#include <vector>

#include "key_names.h"
#include "preferences.h"

// Builds the line from the first pause key and the first pad button bound, joined by "or"; further
// bindings are not named.
std::string PauseHint(PausedEscape escape) {
  const std::vector<int>& keys = GetInputBindings().keys[BIND_PAUSE];
  const std::vector<int>& buttons = GetInputBindings().buttons[BIND_PAUSE];
  const bool quits = escape == PausedEscape::Quits;
  // Under Quits, Escape has its own clause below, so Start alone gives "Start to resume, Esc to
  // quit".
  std::string hint = !keys.empty() ? KeyNameOfCode(keys.front()) : quits ? "" : "Esc";
  if (!buttons.empty()) {
    std::string button = PadButtonNameOf(buttons.front());
    button[0] = char(toupper(button[0]));
    hint += (hint.empty() ? "" : " or ") + button;
  }
  if (!quits) return hint + " to resume";
  return hint.empty() ? "Esc to quit" : hint + " to resume, Esc to quit";
}
