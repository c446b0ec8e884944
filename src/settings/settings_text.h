// settings_text.h -- the settings.ini format, read and rewritten a line at a time: the desktop's
// settings file and the page's stored settings text both use it. Its settings are the rows of
// settings_table.h; docs/formats.md describes the file.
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
#include "settings_table.h"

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
