// options_screen.cpp -- the options screen's lines, the cursor, changes and key capture.
#include "options_screen.h"

#include <algorithm>
#include <string>

#include "key_names.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "preferences.h"
#include "rotation.h"

namespace {

enum Line {
  LINE_MUSIC, LINE_EFFECTS, LINE_FULLSCREEN, LINE_SCALE, LINE_ROTATE, LINE_HITBOX,
  LINE_KEY_FIRST, LINE_PAD_FIRST = LINE_KEY_FIRST + BIND_ACTION_COUNT,
  LINE_DEFAULTS = LINE_PAD_FIRST + BIND_ACTION_COUNT, LINE_BACK, LINE_COUNT
};

constexpr int TITLE_Y = 8;
constexpr int LIST_TOP = 32;
constexpr int ROW_HEIGHT = 14;
constexpr int VISIBLE_ROWS = 17;
constexpr int LABEL_X = 20;
constexpr int VALUE_RIGHT = CANVAS_WIDTH - 12;
constexpr int HINT_Y = CANVAS_HEIGHT - 20;
constexpr int ROTATIONS[] = {ROTATE_NONE, ROTATE_CLOCKWISE, ROTATE_ANTICLOCKWISE};

OptionsHooks hooks;
bool screenOpen = false;  // not "open": the browser build's C library declares open() globally
int cursor = 0;
int firstShown = 0;
bool capturing = false;
std::string refusal;  // why the last key pressed in capture was not taken

bool IsKeyLine(int line) { return line >= LINE_KEY_FIRST && line < LINE_PAD_FIRST; }
bool IsPadLine(int line) { return line >= LINE_PAD_FIRST && line < LINE_DEFAULTS; }

std::string Upper(std::string text) {
  for (char& c : text) c = char(toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Label(int line) {
  switch (line) {
    case LINE_MUSIC: return "Music volume";
    case LINE_EFFECTS: return "Effects volume";
    case LINE_FULLSCREEN: return "Fullscreen";
    case LINE_SCALE: return "Window scale";
    case LINE_ROTATE: return "Rotation";
    case LINE_HITBOX: return "Hit area";
    case LINE_DEFAULTS: return "Restore defaults";
    case LINE_BACK: return "Back";
    default: break;
  }
  const bool keys = IsKeyLine(line);
  return std::string(keys ? "Key " : "Pad ") +
         Upper(BindingActionName(line - (keys ? LINE_KEY_FIRST : LINE_PAD_FIRST)));
}

std::string Value(int line) {
  const WindowPreferences& window = GetWindowPreferences();
  const SoundPreferences& sound = GetSoundPreferences();
  const InputBindings& bindings = GetInputBindings();
  if (capturing && line == cursor) return IsKeyLine(line) ? "press a key" : "press a button";
  switch (line) {
    case LINE_MUSIC: return std::to_string(sound.music) + "%";
    case LINE_EFFECTS: return std::to_string(sound.effects) + "%";
    case LINE_FULLSCREEN: return window.fullscreen == 1 ? "on" : "off";
    case LINE_SCALE: return window.scale == 0 ? "largest" : "x" + std::to_string(window.scale);
    case LINE_ROTATE: return window.rotate == 0 ? "upright" : std::to_string(window.rotate);
    case LINE_HITBOX: return window.hitbox ? "on" : "off";
    case LINE_DEFAULTS:
    case LINE_BACK: return "";
    default: break;
  }
  if (IsKeyLine(line)) return BoundNames(bindings.keys[line - LINE_KEY_FIRST], true);
  return BoundNames(bindings.buttons[line - LINE_PAD_FIRST], false);
}

void ChangeVolume(bool music, int step) {
  SoundPreferences sound = GetSoundPreferences();
  int& level = music ? sound.music : sound.effects;
  const int before = level;
  level = std::clamp(level + step * VOLUME_STEP, 0, VOLUME_MAX);
  if (level == before) return;
  SetSoundPreferences(sound);
  if (hooks.applyVolumes) hooks.applyVolumes();
  ReportPreferenceChange(music ? PreferenceChange::MusicVolume : PreferenceChange::EffectsVolume);
}

void ChangeScale(int step) {
  const int largest = hooks.largestScale ? std::max(1, hooks.largestScale()) : 1;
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
  int index = 0;
  for (int i = 0; i < 3; ++i)
    if (ROTATIONS[i] == now) index = i;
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
  if (GetWindowPreferences().fullscreen == 1 && hooks.toggleFullscreen) hooks.toggleFullscreen();
  if (GetWindowPreferences().rotate != ROTATE_NONE && hooks.setRotation)
    hooks.setRotation(ROTATE_NONE);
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
  switch (cursor) {
    case LINE_MUSIC:
    case LINE_EFFECTS:
      if (step != 0) ChangeVolume(cursor == LINE_MUSIC, step);
      return;
    case LINE_FULLSCREEN:
      if (hooks.toggleFullscreen) hooks.toggleFullscreen();
      return;
    case LINE_SCALE:
      if (step != 0) ChangeScale(step);
      return;
    case LINE_ROTATE: ChangeRotation(step == 0 ? 1 : step); return;
    case LINE_HITBOX: ToggleHitbox(); return;
    case LINE_DEFAULTS:
      if (step == 0) RestoreDefaults();
      return;
    case LINE_BACK:
      if (step == 0) OptionsScreenHide();
      return;
    default: break;
  }
  if (step == 0) {
    capturing = true;
    refusal.clear();
  }
}

void Bind(bool keys, int code) {
  InputBindings bindings = GetInputBindings();
  const int action = cursor - (keys ? LINE_KEY_FIRST : LINE_PAD_FIRST);
  BindSwapping(keys ? bindings.keys : bindings.buttons, action, code);
  SetInputBindings(bindings);
  capturing = false;
  if (hooks.bindingsChanged) hooks.bindingsChanged();
  ReportPreferenceChange(keys ? PreferenceChange::Keys : PreferenceChange::PadButtons);
}

}  // namespace

void OptionsScreenSetHooks(const OptionsHooks& given) { hooks = given; }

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
    if (input == OptionsInput::Back) capturing = false;
    return;
  }
  switch (input) {
    case OptionsInput::Up: cursor = (cursor + LINE_COUNT - 1) % LINE_COUNT; break;
    case OptionsInput::Down: cursor = (cursor + 1) % LINE_COUNT; break;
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
  if (code == KEYCODE_ESCAPE) {
    capturing = false;
    return;
  }
  if (KeyIsReserved(code) || KeyNameOfCode(code).empty()) {
    refusal = (KeyNameOfCode(code).empty() ? std::string("That key") : KeyNameOfCode(code)) +
              " cannot be bound";
    return;
  }
  Bind(true, code);
}

void OptionsScreenCaptureButton(int button) {
  if (OptionsScreenWantsButton() && !PadButtonNameOf(button).empty()) Bind(false, button);
}

void DrawOptionsScreen(uint32_t* frame) {
  OverlayDrawCentred(frame, "OPTIONS", TITLE_Y, OVERLAY_TITLE_SIZE);
  for (int row = 0; row < VISIBLE_ROWS && firstShown + row < LINE_COUNT; ++row) {
    const int line = firstShown + row;
    const int y = LIST_TOP + row * ROW_HEIGHT;
    const uint32_t colour = line == cursor ? OVERLAY_MARK_COLOUR : OVERLAY_TEXT_COLOUR;
    if (line == cursor) OverlayDrawText(frame, ">", LABEL_X - 12, y, OVERLAY_LINE_SIZE, colour);
    OverlayDrawText(frame, Label(line), LABEL_X, y, OVERLAY_LINE_SIZE, colour);
    const std::string value = Value(line);
    OverlayDrawText(frame, value, VALUE_RIGHT - OverlayTextWidth(value, OVERLAY_LINE_SIZE), y,
                    OVERLAY_LINE_SIZE, colour);
  }
  std::string hint = "Fire: pick  Left/Right: set  Esc: back";
  if (capturing) hint = refusal.empty() ? "Esc cancels" : refusal + "; Esc cancels";
  OverlayDrawCentred(frame, hint, HINT_Y, OVERLAY_LINE_SIZE);
}
