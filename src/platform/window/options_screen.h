// options_screen.h -- the options screen, opened from the pause screen: sound levels, fullscreen,
// window scale, rotation, hit area, the keys and pad buttons of every action, and the defaults.
//
// It is moved through with the game's keys (up, down, left and right change values, fire picks,
// Escape or the pad's B goes back) and every change applies at once and is reported as a
// preference change, so the program saves it. A key or button is set by pressing it; one bound
// elsewhere is swapped (preferences.h), never bound twice. The backend supplies what only it can
// do to the window; the screen draws itself over the dimmed frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preferences.h"

enum class OptionsInput { Up, Down, Left, Right, Confirm, Back };

// One line of the screen: a setting the player changes in play, named by the change it reports
// (the screen knows how to change each), or the keys or pad buttons of one action. The lines come
// from the settings table (settings/options_lines.h), which the screen lies below: the program
// hands them down at start-up. "Restore defaults" and "Back" follow them.
struct OptionsLine {
  std::string label;        // "Music volume", "Key FIRE"
  PreferenceChange change;  // the value: MusicVolume, ..., Keys or PadButtons
  int action = -1;          // Keys, PadButtons: the action (BIND_*)
  int low = 0, high = 0;    // a number's bounds (both 0 when the value is none)
};
void OptionsScreenSetLines(std::vector<OptionsLine> lines);

struct OptionsHooks {
  void (*toggleFullscreen)() = nullptr;
  void (*setScale)(int scale) = nullptr;    // 0: the largest that fits
  void (*setRotation)(int degrees) = nullptr;
  void (*applyVolumes)() = nullptr;
  int (*largestScale)() = nullptr;          // the largest window scale the display takes
  void (*bindingsChanged)() = nullptr;      // after a key or button moved (the pause hint)
};
void OptionsScreenSetHooks(const OptionsHooks& hooks);

void OptionsScreenShow();  // from the pause screen, on its first line
void OptionsScreenHide();
bool OptionsScreenOpen();

void OptionsScreenInput(OptionsInput input);

// Waiting for the new key (or pad button) of an action. A key press goes to CaptureKey (Escape
// cancels, the reserved keys are refused), a button to CaptureButton.
bool OptionsScreenWantsKey();
bool OptionsScreenWantsButton();
void OptionsScreenCaptureKey(int code);
void OptionsScreenCaptureButton(int button);

// Over the dimmed frame (CANVAS_WIDTH x CANVAS_HEIGHT).
void DrawOptionsScreen(uint32_t* frame);
