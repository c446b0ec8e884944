// preferences.cpp -- the preferences the backend reads, and the handler of changes made in play.
#include "preferences.h"

#include <algorithm>

#include "key_names.h"

namespace {
// Process-wide state behind the setters and getters below. There is no locking here. The first
// three start from the defaults written in their structs.
WindowPreferences windowPreferences;
DisplayPreferences displayPreferences;
SoundPreferences soundPreferences;
// Starts from the default bindings, so the controls work even when no caller sets any.
InputBindings inputBindings = DefaultBindings();
std::function<void(PreferenceChange)> changeHandler;
}  // namespace

// NAMES follows the order of BindingAction, so the two must change together. An action outside the
// range gives an empty string, not null.
const char* BindingActionName(int action) {
  static constexpr const char* NAMES[BIND_ACTION_COUNT] = {"up",   "down",  "left", "right",
                                                           "fire", "fire2", "pause"};
  return action >= 0 && action < BIND_ACTION_COUNT ? NAMES[action] : "";
}

// Example: fire holds Z and fire2 holds Space. Binding Space to fire takes Space from fire2, puts
// Z at the front of fire2's list and leaves fire with Space alone.
void BindSwapping(std::array<std::vector<int>, BIND_ACTION_COUNT>& table, int action, int code) {
  const std::vector<int> previous = table[action];
  for (int other = 0; other < BIND_ACTION_COUNT; ++other) {
    if (other == action || std::erase(table[other], code) == 0) continue;
    // Nothing is handed over when action already had code first, since that would put back the
    // code just erased, nor when the other action already holds the offered code.
    if (!previous.empty() && previous.front() != code &&
        std::find(table[other].begin(), table[other].end(), previous.front()) == table[other].end())
      table[other].insert(table[other].begin(), previous.front());
  }
  // Replaces the whole list: pause, bound to P and Pause, keeps just the new key.
  table[action] = {code};
}

InputBindings DefaultBindings() {
  InputBindings bindings;
  bindings.keys[BIND_UP] = {KeyCodeOfName("Up")};
  bindings.keys[BIND_DOWN] = {KeyCodeOfName("Down")};
  bindings.keys[BIND_LEFT] = {KeyCodeOfName("Left")};
  bindings.keys[BIND_RIGHT] = {KeyCodeOfName("Right")};
  bindings.keys[BIND_FIRE] = {KeyCodeOfName("Z")};
  bindings.keys[BIND_FIRE2] = {KeyCodeOfName("Space")};
  bindings.keys[BIND_PAUSE] = {KeyCodeOfName("P"), KeyCodeOfName("Pause")};
  bindings.buttons[BIND_UP] = {PadButtonOfName("dpup")};
  bindings.buttons[BIND_DOWN] = {PadButtonOfName("dpdown")};
  bindings.buttons[BIND_LEFT] = {PadButtonOfName("dpleft")};
  bindings.buttons[BIND_RIGHT] = {PadButtonOfName("dpright")};
  bindings.buttons[BIND_FIRE] = {PadButtonOfName("a")};
  bindings.buttons[BIND_FIRE2] = {PadButtonOfName("b")};
  bindings.buttons[BIND_PAUSE] = {PadButtonOfName("start")};
  return bindings;
}

void SetWindowPreferences(const WindowPreferences& preferences) {
  windowPreferences = preferences;
}
// Returns a reference to the stored object, so a later set shows through it. Copy it to keep old
// values.
const WindowPreferences& GetWindowPreferences() { return windowPreferences; }

void SetDisplayPreferences(const DisplayPreferences& preferences) {
  displayPreferences = preferences;
}
const DisplayPreferences& GetDisplayPreferences() { return displayPreferences; }

void SetSoundPreferences(const SoundPreferences& preferences) { soundPreferences = preferences; }
const SoundPreferences& GetSoundPreferences() { return soundPreferences; }

void SetInputBindings(const InputBindings& bindings) { inputBindings = bindings; }
const InputBindings& GetInputBindings() { return inputBindings; }

void SetPreferenceChangeHandler(std::function<void(PreferenceChange)> handler) {
  changeHandler = std::move(handler);
}

// Does nothing until a handler is set. The handler runs inside this call and receives just the
// kind of change, so the new value must be stored first.
void ReportPreferenceChange(PreferenceChange change) {
  if (changeHandler) changeHandler(change);
}
