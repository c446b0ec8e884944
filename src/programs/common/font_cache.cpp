// font_cache.cpp -- the font search's remembered answer, in the game's cache folder.
#include "font_cache.h"

#include <string>

#include "platform/font.h"
#include "xdg_files.h"

void UseFontCache() {
  const std::string path = FontCachePath();
  if (path.empty()) return;
  FontRememberIn(path, [path](const std::string& text) {
    // A cache that cannot be written costs the next start its head start, nothing more: quietly.
    std::string error;
    WriteOwnFile(path, text, error);
  });
}
