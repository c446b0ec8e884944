// preferences.h -- what the program around the game sets in the platform before LibInit: the
// window's mode and size, when frames read their input, the sound levels and the key and pad bindings (from the command line
// and the settings file); and how the platform reports a setting the player changed in play.
//
// The platform knows no file format: the app reads and writes the settings file, the backend only
// reads these values and calls the change handler.
#pragma once

#include <array>
#include <functional>
#include <vector>

struct WindowPreferences {
  int fullscreen = -1;  // 1 fullscreen, 0 windowed, -1 as the game asks (ChangeWindowMode)
  int scale = 0;        // the window at scale x 240x320, at most what fits; 0 the largest that fits
  int rotate = 0;       // the picture turned 0, 90 (clockwise) or 270 degrees (rotation.h)
  bool hitbox = false;  // the ship's hit area outlined (hitbox.h)
};

// When a frame reads its input. delayInput: just before the frame's deadline, by a margin the
// backend measures; otherwise at the start of the frame's slot.
// titleHint: the title shows the key that opens the front menu. language: the shell shows the
// game's own texts in English (LANGUAGE_EN) or as they are (LANGUAGE_JA); auto follows the locale.
enum Language { LANGUAGE_AUTO, LANGUAGE_EN, LANGUAGE_JA };
struct DisplayPreferences {
  bool delayInput = true;
  bool titleHint = true;
  Language language = LANGUAGE_AUTO;
};

constexpr int VOLUME_MAX = 100;
constexpr int VOLUME_STEP = 10;  // one press of a volume key

// Levels from 0 to VOLUME_MAX, a share of the gains the backend chose for the game's sound.
struct SoundPreferences {
  int music = VOLUME_MAX;
  int effects = VOLUME_MAX;
};

// What a player can bind. Each maps onto one scan code the game reads, so the game never knows.
enum BindingAction {
  BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT, BIND_FIRE, BIND_FIRE2, BIND_PAUSE, BIND_ACTION_COUNT
};

// The actions' names, as settings.ini and the options screen write them ("up", "fire2", ...).
const char* BindingActionName(int action);

// Keys (key_names.h codes) and pad buttons (key_names.h numbers) for each action. The pad's left
// stick always moves as the arrows do, beside whatever buttons are bound.
struct InputBindings {
  std::array<std::vector<int>, BIND_ACTION_COUNT> keys;
  std::array<std::vector<int>, BIND_ACTION_COUNT> buttons;
};

// Today's keys: the arrows, Z, Space, P or Pause; the d-pad, A, B, Start.
InputBindings DefaultBindings();

// Binds code (a key, or a button, of table) to action alone. An action that held it gives it up
// and is given action's first code in exchange, so a code is never bound twice and no action is
// left without one.
void BindSwapping(std::array<std::vector<int>, BIND_ACTION_COUNT>& table, int action, int code);

void SetWindowPreferences(const WindowPreferences& preferences);
const WindowPreferences& GetWindowPreferences();
void SetDisplayPreferences(const DisplayPreferences& preferences);
const DisplayPreferences& GetDisplayPreferences();
void SetSoundPreferences(const SoundPreferences& preferences);
const SoundPreferences& GetSoundPreferences();
void SetInputBindings(const InputBindings& bindings);
const InputBindings& GetInputBindings();

// A setting the player changed in play. The backend stores the new value (Set*Preferences) and
// then reports which one changed, so the app can save just that one.
enum class PreferenceChange {
  Fullscreen, MusicVolume, EffectsVolume, Rotation, Hitbox, WindowScale, Keys, PadButtons,
  Everything  // the defaults restored
};
void SetPreferenceChangeHandler(std::function<void(PreferenceChange)> handler);
void ReportPreferenceChange(PreferenceChange change);
