// settings_table.h -- every setting of settings.ini in one table: its section and name, how its
// value is read and within which bounds, what a bad value is told, how its value is written back,
// and which change in play saves it. The reader (settings_text.h), the programs' writers, the
// options screen's lines (options_lines.h) and the documented list (docs/formats.md, checked
// against this table by a test) all come from it.
#pragma once

#include <string>
#include <vector>

#include "platform/window/preferences.h"

// The score board the game sends finished games to; an empty url (the default) means none.
struct BoardSettings {
  std::string url;
  std::string name;
};

// What settings.ini sets; the defaults are a missing file's.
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

// One setting's line as an update writes it.
struct SettingsChange {
  std::string section, name, value;
};

enum class SettingKind {
  Value,    // read by parse
  Binding,  // a [keys] or [pad] line: key or button names, read with the others of its section
  Board,    // a [board] value, checked by the program that sends to the board, then parsed
};

struct SettingRow {
  const char* section;
  const char* name;
  // Its line on the options screen (options_lines.h) for a Value row saved in play; a Binding
  // row's is made from its section and action ("Key FIRE").
  const char* label;
  SettingKind kind;
  int low, high;  // a number's bounds (both 0 when the value is no number)
  // What the value must be: a bad one is told "NAME wants WANTS[ from LOW to HIGH], not 'VALUE'".
  const char* wants;
  // Reads value into settings; false (settings as before) for a bad one. Value and Board rows.
  bool (*parse)(const SettingRow& row, const std::string& value, Settings& settings);
  // The value's text, as an update writes it and the documented list shows the default.
  std::string (*write)(const SettingRow& row, const Settings& settings);
  // Saved when the player changes it in play: with that change, and with restoring the defaults.
  bool inPlay;
  PreferenceChange change;
  int action;  // Binding: the action (BIND_*); else -1
};

// The table, section by section in the documented order.
const std::vector<SettingRow>& SettingsTable();

// The row of section.name (both lower case), or null.
const SettingRow* FindSetting(const std::string& section, const std::string& name);
bool IsSettingsSection(const std::string& section);

// "NAME wants ..., not 'VALUE'".
std::string SettingProblem(const SettingRow& row, const std::string& value);

// The lines a change in play saves, with their values from settings. Everything: every line the
// player can change in play.
std::vector<SettingsChange> SettingsLinesOf(PreferenceChange change, const Settings& settings);
