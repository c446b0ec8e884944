// page_settings.cpp -- the page's stored settings: the page writes them into the game's file
// system before the start; a volume changed in play goes back to the page to be stored.
#include "page_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "base/regular_file.h"
#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/preferences.h"
#include "settings/options_lines.h"
#include "settings/settings_text.h"

namespace {

const char SETTINGS_PATH[] = "/settings.ini";  // where the page puts the stored text

SettingsText settingsText;

void Problem(const std::string& what) { fprintf(stderr, "varnox: settings: %s\n", what.c_str()); }

// A volume changed with its keys, or the sound or the bindings on the options screen (or all of
// them back to the defaults there): the rest of the page's settings are the page's own.
void SaveChange(PreferenceChange change) {
  if (change != PreferenceChange::MusicVolume && change != PreferenceChange::EffectsVolume &&
      change != PreferenceChange::Keys && change != PreferenceChange::PadButtons &&
      change != PreferenceChange::Everything)
    return;
  Settings now = settingsText.settings();
  now.sound = GetSoundPreferences();
  now.bindings = GetInputBindings();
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
  SetDisplayPreferences(settings.display);
  SetSoundPreferences(settings.sound);
  SetInputBindings(settings.bindings);
  SetPreferenceChangeHandler(SaveChange);
  // What the page saves of a change in play: the sound and the bindings.
  OptionsScreenSetLines(OptionsLinesOf({"sound", "keys", "pad"}));
}

// The page's Settings box asks before it stores a text: the problems the desktop's reader finds,
// one a line ("" for none). The answer stays valid until the next call.
extern "C" __attribute__((used)) const char* varnox_check_settings(const char* text) {
  static std::string answer;
  answer.clear();
  SettingsText checked;
  std::vector<std::string> problems;
  const std::string given = text != nullptr ? text : "";
  if (given.size() > SETTINGS_MAX_BYTES || !LooksLikeSettingsText(given))
    problems.push_back("not a settings text");
  else
    checked.Parse(given, {"line ", ""}, nullptr, problems);
  for (const std::string& problem : problems) answer += problem + "\n";
  return answer.c_str();
}

// The page's line of keys, naming the keys bound now (the stored settings may have moved them).
extern "C" __attribute__((used)) const char* varnox_keys_line() {
  static std::string line;
  const InputBindings& bindings = GetInputBindings();
  const auto first = [&](int action) {
    const std::vector<int>& keys = bindings.keys[size_t(action)];
    return keys.empty() ? std::string("-") : KeyNameOfCode(keys.front());
  };
  const InputBindings defaults = DefaultBindings();
  bool arrows = true;
  for (int action : {BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT})
    arrows = arrows && first(action) == KeyNameOfCode(defaults.keys[size_t(action)].front());
  line = (arrows ? std::string("Arrows")
                 : first(BIND_UP) + "/" + first(BIND_DOWN) + "/" + first(BIND_LEFT) + "/" +
                       first(BIND_RIGHT)) +
         ": move \u00b7 " + first(BIND_FIRE) + " or " + first(BIND_FIRE2) + ": fire \u00b7 " +
         first(BIND_PAUSE) + " or Esc: pause \u00b7 F7-F10: volume \u00b7 in practice: Shift+F1-F3 "
         "save, F1-F3 load, Backspace rewind, F4 slow \u00b7 F11: fullscreen \u00b7 gamepads work";
  return line.c_str();
}
