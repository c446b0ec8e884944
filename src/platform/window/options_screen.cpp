// options_screen.cpp -- the options screen: the lines it was given, the cursor, each change and
// key capture.
#include "options_screen.h"

#include <algorithm>
#include <string>

#include "key_names.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "preferences.h"
#include "rotation.h"

namespace {

// Runs a list of settings through a small state machine: closed, moving over the lines, or
// capturing a key or button for the line under the cursor. Input moves the cursor or reaches
// Change, which edits a copy of the preferences, stores it, calls the matching hook and reports
// the change; fullscreen and rotation go to their hooks alone. While capturing, input other than
// Back is ignored and the capture functions finish the job through Bind. The state is shared by
// the whole file, so there is one such screen.
constexpr int TITLE_Y = 8;
constexpr int LIST_TOP = 32;
constexpr int ROW_HEIGHT = 14;
constexpr int VISIBLE_ROWS = 17;
constexpr int LABEL_X = 20;
constexpr int VALUE_RIGHT = CANVAS_WIDTH - 12;
constexpr int HINT_Y = CANVAS_HEIGHT - 20;
constexpr int ROTATIONS[] = {ROTATE_NONE, ROTATE_CLOCKWISE, ROTATE_ANTICLOCKWISE};

// A hook may be null, so each call tests it first; the preference is still stored and reported
// where this file does that itself.
OptionsHooks hooks;
std::vector<OptionsLine> lines;  // then the screen's own two: "Restore defaults" and "Back"
bool screenOpen = false;  // not "open": the browser build's C library declares open() globally
int cursor = 0;
int firstShown = 0;
bool capturing = false;
std::string refusal;  // why the last key pressed in capture was not taken

// Never below 2, even before lines are given, so the modulo in OptionsScreenInput cannot divide by
// zero.
int LineCount() { return int(lines.size()) + 2; }
int DefaultsLine() { return int(lines.size()); }
int BackLine() { return int(lines.size()) + 1; }

// The given line under index, or null for the screen's own two.
const OptionsLine* Given(int index) {
  return index >= 0 && index < int(lines.size()) ? &lines[size_t(index)] : nullptr;
}

// The range test on action guards the indexing of the bindings in Value and Bind: a line with
// action -1 shows no value and never starts a capture.
bool Binds(int index, PreferenceChange change) {
  const OptionsLine* line = Given(index);
  return line != nullptr && line->change == change && line->action >= 0 &&
         line->action < BIND_ACTION_COUNT;
}
bool IsKeyLine(int index) { return Binds(index, PreferenceChange::Keys); }
bool IsPadLine(int index) { return Binds(index, PreferenceChange::PadButtons); }

std::string Label(int index) {
  if (index == DefaultsLine()) return "Restore defaults";
  if (index == BackLine()) return "Back";
  // Given cannot be null here, since the screen's own two lines returned above.
  return Given(index)->label;
}

std::string Value(int index) {
  const OptionsLine* line = Given(index);
  if (line == nullptr) return "";
  // Only the line being captured shows the prompt; it replaces the old binding until the capture
  // ends.
  if (capturing && index == cursor) return IsKeyLine(index) ? "press a key" : "press a button";
  const WindowPreferences& window = GetWindowPreferences();
  const SoundPreferences& sound = GetSoundPreferences();
  const InputBindings& bindings = GetInputBindings();
  switch (line->change) {
    case PreferenceChange::MusicVolume: return std::to_string(sound.music) + "%";
    case PreferenceChange::EffectsVolume: return std::to_string(sound.effects) + "%";
    case PreferenceChange::Fullscreen: return window.fullscreen == 1 ? "on" : "off";
    case PreferenceChange::WindowScale:
      return window.scale == 0 ? "largest" : "x" + std::to_string(window.scale);
    case PreferenceChange::Rotation:
      return window.rotate == 0 ? "upright" : std::to_string(window.rotate);
    case PreferenceChange::Hitbox: return window.hitbox ? "on" : "off";
    case PreferenceChange::Keys:
    case PreferenceChange::PadButtons:
      if (!Binds(index, line->change)) return "";
      return line->change == PreferenceChange::Keys
                 ? BoundNames(bindings.keys[size_t(line->action)], true)
                 : BoundNames(bindings.buttons[size_t(line->action)], false);
    case PreferenceChange::Everything: break;
  }
  return "";
}

void ChangeVolume(const OptionsLine& line, int step) {
  const bool music = line.change == PreferenceChange::MusicVolume;
  SoundPreferences sound = GetSoundPreferences();
  // A reference into the local copy, so the clamp below edits the copy and nothing is stored until
  // SetSoundPreferences.
  int& level = music ? sound.music : sound.effects;
  const int before = level;
  // Bounds of 0 and 0 mean the line sets none, so the level may run from 0 to VOLUME_MAX.
  const bool bounded = line.low < line.high;  // else the whole range
  level = std::clamp(level + step * VOLUME_STEP, bounded ? line.low : 0,
                     bounded ? line.high : VOLUME_MAX);
  // At either end a further step changes nothing, so nothing is stored, applied or reported.
  if (level == before) return;
  SetSoundPreferences(sound);
  if (hooks.applyVolumes) hooks.applyVolumes();
  ReportPreferenceChange(music ? PreferenceChange::MusicVolume : PreferenceChange::EffectsVolume);
}

void ChangeScale(const OptionsLine& line, int step) {
  // Without the hook, or if it returns less than 1, the limit is 1, which keeps the clamp's range
  // below valid. A line.high of 0 adds no limit of its own.
  int largest = hooks.largestScale ? std::max(1, hooks.largestScale()) : 1;
  if (line.high > 0) largest = std::min(largest, line.high);
  const int now = GetWindowPreferences().scale;
  // "largest" sits past the biggest number: 1, 2, ..., largest, then 0 (the largest that fits).
  int position = now == 0 ? largest + 1 : std::min(now, largest);
  position = std::clamp(position + step, 1, largest + 1);
  const int scale = position == largest + 1 ? 0 : position;
  if (scale == now) return;
  WindowPreferences window = GetWindowPreferences();
  window.scale = scale;
  SetWindowPreferences(window);
  if (hooks.setScale) hooks.setScale(scale);
  ReportPreferenceChange(PreferenceChange::WindowScale);
}

void ChangeRotation(int step) {
  const int now = GetWindowPreferences().rotate;
  // A stored angle that is not in the table is treated as the first entry.
  int index = 0;
  for (int i = 0; i < 3; ++i)
    if (ROTATIONS[i] == now) index = i;
  // The added 3 keeps the index from going negative: left from entry 0 gives (0 + 3 - 1) % 3 = 2,
  // the last entry.
  const int degrees = ROTATIONS[(index + 3 + step) % 3];
  if (hooks.setRotation) hooks.setRotation(degrees);
}

void ToggleHitbox() {
  WindowPreferences window = GetWindowPreferences();
  window.hitbox = !window.hitbox;
  SetWindowPreferences(window);
  ReportPreferenceChange(PreferenceChange::Hitbox);
}

void RestoreDefaults() {
  // The hook toggles rather than sets, so it may run only when fullscreen is on; otherwise
  // restoring would switch it on.
  if (GetWindowPreferences().fullscreen == 1 && hooks.toggleFullscreen) hooks.toggleFullscreen();
  if (GetWindowPreferences().rotate != ROTATE_NONE && hooks.setRotation)
    hooks.setRotation(ROTATE_NONE);
  // Read after the two hooks above, so that anything they stored in the preferences is not
  // overwritten with an older copy.
  WindowPreferences window = GetWindowPreferences();
  window.scale = 0;
  window.hitbox = false;
  SetWindowPreferences(window);
  if (hooks.setScale) hooks.setScale(0);
  SetSoundPreferences(SoundPreferences{});
  if (hooks.applyVolumes) hooks.applyVolumes();
  SetInputBindings(DefaultBindings());
  if (hooks.bindingsChanged) hooks.bindingsChanged();
  ReportPreferenceChange(PreferenceChange::Everything);
}

// Left and right (step -1, 1) and fire (step 0) on the line under the cursor.
void Change(int step) {
  // The screen's own two lines act on fire alone. They must be dealt with first, because Given
  // returns null for them and is dereferenced below.
  if (cursor == DefaultsLine() || cursor == BackLine()) {
    if (step == 0 && cursor == DefaultsLine()) RestoreDefaults();
    if (step == 0 && cursor == BackLine()) OptionsScreenHide();
    return;
  }
  const OptionsLine& line = *Given(cursor);
  switch (line.change) {
    case PreferenceChange::MusicVolume:
    case PreferenceChange::EffectsVolume:
      if (step != 0) ChangeVolume(line, step);
      return;
    case PreferenceChange::Fullscreen:
      if (hooks.toggleFullscreen) hooks.toggleFullscreen();
      return;
    case PreferenceChange::WindowScale:
      if (step != 0) ChangeScale(line, step);
      return;
    // Fire has no direction, so it turns one step forward like the right key.
    case PreferenceChange::Rotation: ChangeRotation(step == 0 ? 1 : step); return;
    case PreferenceChange::Hitbox: ToggleHitbox(); return;
    case PreferenceChange::Keys:
    case PreferenceChange::PadButtons:
      // Only starts the wait; the binding itself is changed later by OptionsScreenCaptureKey or
      // OptionsScreenCaptureButton.
      if (step == 0 && Binds(cursor, line.change)) {
        capturing = true;
        refusal.clear();
      }
      return;
    case PreferenceChange::Everything: return;
  }
}

// Call only while a capture is on: the Wants functions have then checked that the cursor is on a
// binding line with an action in range.
void Bind(bool keys, int code) {
  InputBindings bindings = GetInputBindings();
  const int action = Given(cursor)->action;
  BindSwapping(keys ? bindings.keys : bindings.buttons, action, code);
  SetInputBindings(bindings);
  capturing = false;
  if (hooks.bindingsChanged) hooks.bindingsChanged();
  ReportPreferenceChange(keys ? PreferenceChange::Keys : PreferenceChange::PadButtons);
}

}  // namespace

void OptionsScreenSetHooks(const OptionsHooks& given) { hooks = given; }

void OptionsScreenSetLines(std::vector<OptionsLine> given) {
  lines = std::move(given);
  // A shorter list could leave the cursor past its end: at 9 with five given lines, it drops to 6,
  // the Back line. A capture is dropped as well, since its line may have changed.
  cursor = std::min(cursor, LineCount() - 1);
  firstShown = std::min(firstShown, cursor);
  capturing = false;
}

void OptionsScreenShow() {
  screenOpen = true;
  cursor = 0;
  firstShown = 0;
  capturing = false;
  refusal.clear();
}

void OptionsScreenHide() {
  screenOpen = false;
  capturing = false;
}

bool OptionsScreenOpen() { return screenOpen; }

void OptionsScreenInput(OptionsInput input) {
  if (!screenOpen) return;
  if (capturing) {
    // Leaves the capture but not the screen; a second Back closes it.
    if (input == OptionsInput::Back) capturing = false;
    return;
  }
  switch (input) {
    case OptionsInput::Up: cursor = (cursor + LineCount() - 1) % LineCount(); break;
    case OptionsInput::Down: cursor = (cursor + 1) % LineCount(); break;
    case OptionsInput::Left: Change(-1); break;
    case OptionsInput::Right: Change(1); break;
    case OptionsInput::Confirm: Change(0); break;
    case OptionsInput::Back: OptionsScreenHide(); break;
  }
  firstShown = std::clamp(firstShown, cursor - VISIBLE_ROWS + 1, cursor);
}

bool OptionsScreenWantsKey() { return screenOpen && capturing && IsKeyLine(cursor); }
bool OptionsScreenWantsButton() { return screenOpen && capturing && IsPadLine(cursor); }

void OptionsScreenCaptureKey(int code) {
  if (!OptionsScreenWantsKey()) return;
  // Tested before KeyIsReserved, which also covers Escape and would refuse the key instead of
  // cancelling.
  if (code == KEYCODE_ESCAPE) {
    capturing = false;
    return;
  }
  // A code without a name is refused too, as the settings file writes keys by name. F7 gives "F7
  // cannot be bound", code 50 "That key cannot be bound"; the capture goes on, so another key can
  // be tried.
  if (KeyIsReserved(code) || KeyNameOfCode(code).empty()) {
    refusal = (KeyNameOfCode(code).empty() ? std::string("That key") : KeyNameOfCode(code)) +
              " cannot be bound";
    return;
  }
  Bind(true, code);
}

// An unnamed button is ignored without a message, and the wait continues.
void OptionsScreenCaptureButton(int button) {
  if (OptionsScreenWantsButton() && !PadButtonNameOf(button).empty()) Bind(false, button);
}

void DrawOptionsScreen(uint32_t* frame) {
  OverlayDrawCentred(frame, "OPTIONS", TITLE_Y, OVERLAY_TITLE_SIZE);
  for (int row = 0; row < VISIBLE_ROWS && firstShown + row < LineCount(); ++row) {
    const int line = firstShown + row;
    const int y = LIST_TOP + row * ROW_HEIGHT;
    const uint32_t colour = line == cursor ? OVERLAY_MARK_COLOUR : OVERLAY_TEXT_COLOUR;
    if (line == cursor) OverlayDrawText(frame, ">", LABEL_X - 12, y, OVERLAY_LINE_SIZE, colour);
    OverlayDrawText(frame, Label(line), LABEL_X, y, OVERLAY_LINE_SIZE, colour);
    const std::string value = Value(line);
    // Subtracting the text's width lines the values up at their right edge.
    OverlayDrawText(frame, value, VALUE_RIGHT - OverlayTextWidth(value, OVERLAY_LINE_SIZE), y,
                    OVERLAY_LINE_SIZE, colour);
  }
  std::string hint = "Fire: pick  Left/Right: set  Esc: back";
  if (capturing) hint = refusal.empty() ? "Esc cancels" : refusal + "; Esc cancels";
  OverlayDrawCentred(frame, hint, HINT_Y, OVERLAY_LINE_SIZE);
}
