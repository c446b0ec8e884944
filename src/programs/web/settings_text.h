// settings_text.h -- the page's settings text: an ini text kept in the browser's storage, in the
// desktop settings file's syntax for what a browser player sets:
//
//   [window]  rotate = 0|90|270 (the picture turned for a monitor on its side)
//   [sound]   music = 0..100, effects = 0..100
//   [keys]    up, down, left, right, fire, fire2, pause = key names, comma-separated
//   [pad]     the same actions = pad button names (a, b, start, dpup, ...)
//
// The other settings of a desktop settings.ini ([window]'s others, [board]) are passed over, so one can be
// pasted in. A bad line is reported and skipped; the rest still applies. A change made in play
// rewrites only its own line.
#pragma once

#include <string>
#include <vector>

#include "platform/window/preferences.h"

struct PageSettings {
  int rotate = 0;
  SoundPreferences sound;
  InputBindings bindings = DefaultBindings();
};

// Reads the text; each bad line adds one problem ("line 3: unknown key 'Foo'").
PageSettings ParsePageSettings(const std::string& text, std::vector<std::string>& problems);

// The text with section's name set to value: its line replaced, or added to the section.
std::string SetPageSetting(const std::string& text, const std::string& section,
                           const std::string& name, const std::string& value);
