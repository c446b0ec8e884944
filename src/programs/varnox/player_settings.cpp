// player_settings.cpp -- from settings.ini to the platform's preferences and back.
#include "player_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/overlay.h"
#include "platform/window/preferences.h"
#include "programs/common/xdg_files.h"
#include "settings.h"
#include "settings/options_lines.h"

namespace {

constexpr uint32_t SETTINGS_NOTES_MS = 8000;  // long enough to read a few lines; a key hides them

SettingsFile settingsFile;
bool settingsRead = false;

// "varnox: /home/me/.config/varnox/settings.ini:3: unknown key 'Q'" is shown on the screen as
// "settings.ini line 3: unknown key 'Q'".
std::string NoteOf(const std::string& problem, const std::string& path) {
  const std::string prefix = "varnox: " + path;
  if (problem.rfind(prefix, 0) != 0) return problem.substr(problem.rfind("varnox: ", 0) == 0 ? 8 : 0);
  std::string rest = problem.substr(prefix.size());
  const size_t colon = rest.find(':', 1);
  if (rest.size() > 1 && rest[0] == ':' && colon != std::string::npos &&
      rest.find_first_not_of("0123456789", 1) == colon)
    return "settings.ini line " + rest.substr(1, colon - 1) + ":" + rest.substr(colon + 1);
  return "settings.ini" + rest;
}

void ReadSettingsFile() {
  settingsRead = true;
  const std::string path = SettingsPath();
  if (path.empty()) return;
  std::vector<std::string> problems;
  settingsFile = SettingsFile::Load(path, problems);
  std::vector<std::string> notes;
  for (const std::string& problem : problems) {
    fprintf(stderr, "%s\n", problem.c_str());
    notes.push_back(NoteOf(problem, path));
  }
  if (!notes.empty()) OverlaySetNotes(std::move(notes), SETTINGS_NOTES_MS);
}

// The settings as the player has them now, in play.
Settings SettingsNow() {
  const WindowPreferences& window = GetWindowPreferences();
  Settings now;
  now.fullscreen = window.fullscreen == 1;
  now.scale = window.scale;
  now.rotate = window.rotate;
  now.hitbox = window.hitbox;
  now.display = GetDisplayPreferences();
  now.sound = GetSoundPreferences();
  now.bindings = GetInputBindings();
  return now;
}

// A file that cannot be written is reported; the game goes on and the old file stays as it was.
void SaveChange(PreferenceChange change) {
  std::string error, notice;
  const bool saved = settingsFile.Update(SettingsLinesOf(change, SettingsNow()), error, &notice);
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
  OptionsScreenSetLines(DesktopOptionsLines());
}

BoardSettings PlayerBoardSettings() {
  if (!settingsRead) ReadSettingsFile();
  return settingsFile.settings().board;
}
