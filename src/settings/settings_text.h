// settings_text.h -- the settings.ini format, read and rewritten a line at a time: the desktop's
// settings file and the page's stored settings text both use it.
//
//   [window]  fullscreen = yes|no, scale = 0..64 (0: the largest that fits), rotate = 0|90|270,
//             hitbox = on|off
//   [display] input_delay = auto|off (read the input just before the deadline, or at the start)
//   [sound]   music = 0..100, effects = 0..100
//   [keys]    up, down, left, right, fire, fire2, pause = key names, comma-separated
//   [pad]     the same actions = pad button names (a, b, start, dpup, ...)
//   [board]   url = the score board, name = ACE (checked by the program that sends to it)
//
// A bad line is reported (one line naming the text and line) and skipped; the rest still applies.
// An update rewrites only the line of the setting that changed, so the player's comments stay.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window/preferences.h"

// The score board the game sends finished games to; an empty url (the default) means none.
struct BoardSettings {
  std::string url;
  std::string name;
};

struct Settings {
  bool fullscreen = false;
  int scale = 0;
  int rotate = 0;
  bool hitbox = false;
  DisplayPreferences display;
  SoundPreferences sound;
  InputBindings bindings = DefaultBindings();
  BoardSettings board;
};

constexpr size_t SETTINGS_MAX_BYTES = 64 * 1024;

// How problems name the text: "<line prefix>3: what" for a line, "<whole prefix>what" for the rest
// (the desktop's "varnox: PATH:" and "varnox: PATH: ").
struct SettingsLabel {
  std::string line;
  std::string whole;
};

// A [board] value's check ("url" or "name"): true if it may be used, else why not in problem.
using BoardCheck = std::function<bool(const std::string& name, const std::string& value,
                                      std::string& problem)>;

// Text is what a person writes: no NUL or other control bytes but tabs and line ends.
bool LooksLikeSettingsText(const std::string& text);

// The text an update writes for a yes/no setting.
std::string SettingsYesNo(bool value);

class SettingsText {
 public:
  // Reads text; each problem is one line ready for standard error. Without a board check every
  // [board] value is taken as it is.
  void Parse(const std::string& text, const SettingsLabel& label, const BoardCheck& boardCheck,
             std::vector<std::string>& problems);

  // Sets one setting's line: the line that set it replaced, or a new one in its section.
  void SetLine(const std::string& section, const std::string& name, const std::string& value);

  const Settings& settings() const { return settings_; }
  // The lines as they are now, each ended by a line end.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
  std::map<std::string, size_t> settingLines_;  // "section.name": the line that set it
  Settings settings_;

  void KeepEveryActionBound(const std::array<std::array<bool, BIND_ACTION_COUNT>, 2>& setByFile,
                            const std::array<std::array<size_t, BIND_ACTION_COUNT>, 2>& bindingLine,
                            class SettingsReporter& report);
};
