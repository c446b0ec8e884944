// player_settings.cpp -- from settings.ini to the platform's preferences and back.
#include "player_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/preferences.h"
#include "programs/common/xdg_files.h"
#include "settings.h"

namespace {

SettingsFile settingsFile;
bool settingsRead = false;

void ReadSettingsFile() {
  settingsRead = true;
  const std::string folder = ConfigFolder();
  if (folder.empty()) return;
  std::vector<std::string> problems;
  settingsFile = SettingsFile::Load(folder + "/settings.ini", problems);
  for (const std::string& problem : problems) fprintf(stderr, "%s\n", problem.c_str());
}

// A file that cannot be written is reported; the game goes on and the old file stays as it was.
void SaveChange(PreferenceChange change) {
  std::string error, notice;
  bool saved = true;
  switch (change) {
    case PreferenceChange::Fullscreen:
      saved = settingsFile.Update("window", "fullscreen",
                                  SettingsYesNo(GetWindowPreferences().fullscreen == 1), error,
                                  &notice);
      break;
    case PreferenceChange::Rotation:
      saved = settingsFile.Update("window", "rotate", std::to_string(GetWindowPreferences().rotate),
                                  error);
      break;
    case PreferenceChange::Hitbox:
      saved = settingsFile.Update("window", "hitbox", GetWindowPreferences().hitbox ? "on" : "off",
                                  error);
      break;
    case PreferenceChange::MusicVolume:
      saved = settingsFile.Update("sound", "music", std::to_string(GetSoundPreferences().music),
                                  error, &notice);
      break;
    case PreferenceChange::EffectsVolume:
      saved = settingsFile.Update("sound", "effects",
                                  std::to_string(GetSoundPreferences().effects), error,
                                  &notice);
      break;
  }
  if (!notice.empty()) fprintf(stderr, "varnox: %s\n", notice.c_str());
  if (!saved) fprintf(stderr, "varnox: settings not saved: %s\n", error.c_str());
}

}  // namespace

void UsePlayerSettings(const GameOptions& options) {
  ReadSettingsFile();
  if (!ConfigFolder().empty()) SetPreferenceChangeHandler(SaveChange);
  const Settings& settings = settingsFile.settings();
  WindowPreferences window;
  window.fullscreen = options.fullscreen >= 0 ? options.fullscreen : settings.fullscreen ? 1 : 0;
  window.scale = options.scale > 0 ? options.scale : settings.scale;
  window.rotate = options.rotate >= 0 ? options.rotate : settings.rotate;
  window.hitbox = settings.hitbox;
  SetWindowPreferences(window);
  SetDisplayPreferences(settings.display);
  SetSoundPreferences(settings.sound);
  SetInputBindings(settings.bindings);
}

BoardSettings PlayerBoardSettings() {
  if (!settingsRead) ReadSettingsFile();
  return settingsFile.settings().board;
}
