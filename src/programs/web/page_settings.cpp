// page_settings.cpp -- the page's stored settings: the page writes them into the game's file
// system before the start; a volume changed in play goes back to the page to be stored.
#include "page_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "base/regular_file.h"
#include "platform/window/preferences.h"
#include "settings/settings_text.h"

namespace {

const char SETTINGS_PATH[] = "/settings.ini";  // where the page puts the stored text

SettingsText settingsText;

void Problem(const std::string& what) { fprintf(stderr, "varnox: settings: %s\n", what.c_str()); }

void SaveVolume(PreferenceChange change) {
  // The page saves the volumes alone: the rest of its settings are the page's own.
  if (change != PreferenceChange::MusicVolume && change != PreferenceChange::EffectsVolume) return;
  Settings now = settingsText.settings();
  now.sound = GetSoundPreferences();
  for (const SettingsChange& line : SettingsLinesOf(change, now))
    settingsText.SetLine(line.section, line.name, line.value);
  varnox_settings_changed(settingsText.Text().c_str());
}

}  // namespace

void UsePageSettings() {
  std::string text, error;
  bool missing = false;
  if (!ReadRegularFile(SETTINGS_PATH, SETTINGS_MAX_BYTES, text, error, &missing)) {
    if (!missing) Problem(error + "; using the default settings");
    text.clear();
  } else if (!LooksLikeSettingsText(text)) {
    Problem("not a text file; using the default settings");
    text.clear();
  }
  std::vector<std::string> problems;
  settingsText.Parse(text, {"line ", ""}, nullptr, problems);  // the page sends to no board
  for (const std::string& problem : problems) Problem(problem);
  const Settings& settings = settingsText.settings();
  WindowPreferences window = GetWindowPreferences();
  window.rotate = settings.rotate;
  SetWindowPreferences(window);
  SetSoundPreferences(settings.sound);
  SetInputBindings(settings.bindings);
  SetPreferenceChangeHandler(SaveVolume);
}
