// xdg_files.cpp -- the game's own folders under the XDG base directories.
#include "xdg_files.h"

#include <cstdlib>

namespace {

// An XDG variable counts only when it is an absolute path; otherwise $HOME/fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/" + fallback;
}

std::string WithGame(const std::string& base) { return base.empty() ? "" : base + "/varnox"; }

}  // namespace

std::string ConfigFolder() { return WithGame(BaseFolder("XDG_CONFIG_HOME", ".config")); }
std::string DataFolder() { return WithGame(BaseFolder("XDG_DATA_HOME", ".local/share")); }
std::string CacheFolder() { return WithGame(BaseFolder("XDG_CACHE_HOME", ".cache")); }
