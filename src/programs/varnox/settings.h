// settings.h -- the settings file, settings.ini in the config folder: read at start-up, and
// updated one setting at a time when the player changes one in play. Its format is
// settings/settings_text.h (its settings: settings/settings_table.h; the file: docs/formats.md);
// the [board] values are checked here as the board client wants them.
#pragma once

#include <string>
#include <vector>

#include "settings/settings_text.h"

class SettingsFile {
 public:
  // Reads path. A missing file gives the defaults quietly; an unreadable or absurd one (not a
  // regular file, too large, not text) gives the defaults and one problem. Each problem is one
  // line ready for standard error.
  static SettingsFile Load(const std::string& path, std::vector<std::string>& problems);

  // The same for text already read from path (the fuzzer's and the tests' way in).
  static SettingsFile FromText(const std::string& path, const std::string& text,
                               std::vector<std::string>& problems);

  const Settings& settings() const { return settings_; }

  // Sets one setting's line in the file as it is now and writes it atomically, under the file's
  // lock (xdg_files.h: EditOwnFile): what another copy of the game saved meanwhile stays. A file
  // that cannot be read as settings (not a regular file, too large, not text, unreadable) is
  // first kept aside as settings.ini.damaged-STAMP, said in *notice. On failure the file on disk
  // is untouched and error says why.
  bool Update(const std::string& section, const std::string& name, const std::string& value,
              std::string& error, std::string* notice = nullptr);
  // Several settings in one write.
  bool Update(const std::vector<SettingsChange>& changes, std::string& error,
              std::string* notice = nullptr);

 private:
  std::string path_;
  SettingsText text_;  // the file's lines as last read or written
  Settings settings_;  // the settings read at start-up

  void Parse(const std::string& text, std::vector<std::string>& problems);
};
