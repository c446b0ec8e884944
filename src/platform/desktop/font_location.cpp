// font_location.cpp -- the remembered font search: its text, its witnesses and their check.
//
// The text is one line per fact, each checked again on reading:
//   varnox font location 1: <search>
//   env <NAME>=<value> | env <NAME> unset      (every variable below, in order)
//   font <index> <file>
//   file <state>\t<path>                        (the font file first, then every witness)
// where a state is "<device>:<inode> <size> <mtime seconds>.<nanoseconds>", "absent" or
// "unreadable". A renamed-over, rewritten or touched file or folder changes its state.
#include "font_location.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

const char HEADER[] = "varnox font location 1: ";
// What fontconfig reads from the environment: its configuration's place, the user's folders it
// derives from HOME and the XDG variables, and the languages it prefers.
const char* const VARIABLES[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                 "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "FC_LANG", "LC_ALL",
                                 "LC_CTYPE", "LANG"};

std::string StateOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "absent" : "unreadable";
  char state[128];
  snprintf(state, sizeof state, "%ju:%ju %jd %jd.%09ld", uintmax_t(info.st_dev),
           uintmax_t(info.st_ino), intmax_t(info.st_size), intmax_t(info.st_mtim.tv_sec),
           long(info.st_mtim.tv_nsec));
  return state;
}

// The header and the variables' lines: what a text for this search and environment starts with.
std::string Preamble(const std::string& search) {
  std::string text = HEADER + search + "\n";
  for (const char* name : VARIABLES) {
    const char* value = getenv(name);
    text += std::string("env ") + name + (value ? std::string("=") + value : " unset") + "\n";
  }
  return text;
}

void AddOnce(std::vector<std::string>& paths, const std::string& path) {
  if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
    paths.push_back(path);
}

void AddAll(std::vector<std::string>& paths, FcStrList* list) {
  if (!list) return;
  while (FcChar8* path = FcStrListNext(list)) AddOnce(paths, reinterpret_cast<const char*>(path));
  FcStrListDone(list);
}

}  // namespace

std::vector<std::string> FontconfigWitnesses() {
  std::vector<std::string> paths;
  AddAll(paths, FcConfigGetConfigFiles(nullptr));
  // Their folders too: a configuration file created beside them (local.conf) changes those.
  for (size_t i = 0, files = paths.size(); i < files; ++i)
    AddOnce(paths, paths[i].substr(0, paths[i].find_last_of('/')));
  AddAll(paths, FcConfigGetConfigDirs(nullptr));
  AddAll(paths, FcConfigGetFontDirs(nullptr));
  // The user's configuration is read only if it exists: creating it must count as a change.
  const char* configHome = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  if (configHome && configHome[0]) AddOnce(paths, std::string(configHome) + "/fontconfig");
  if (home && home[0]) {
    AddOnce(paths, std::string(home) + "/.config/fontconfig");
    AddOnce(paths, std::string(home) + "/.fontconfig");
  }
  return paths;
}

std::string FontLocationText(const std::string& search, const FontLocation& location,
                             const std::vector<std::string>& witnesses) {
  std::string text = Preamble(search);
  text += "font " + std::to_string(location.index) + " " + location.file + "\n";
  text += "file " + StateOf(location.file) + "\t" + location.file + "\n";
  for (const std::string& path : witnesses) text += "file " + StateOf(path) + "\t" + path + "\n";
  // Each fact is one line: a line break inside one would make another fact of its rest.
  const size_t lines = std::count(text.begin(), text.end(), '\n');
  const size_t facts = 1 + std::size(VARIABLES) + 2 + witnesses.size();
  if (lines != facts || text.size() > FONT_LOCATION_MAX_BYTES) return "";
  return text;
}

bool RememberedFontLocation(const std::string& text, const std::string& search,
                            FontLocation* location) {
  const std::string preamble = Preamble(search);
  if (text.compare(0, preamble.size(), preamble) != 0) return false;
  bool haveFont = false, fontWitnessed = false;
  FontLocation found;
  size_t start = preamble.size();
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // cut off
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("font ", 0) == 0 && !haveFont) {
      char* rest = nullptr;
      errno = 0;
      found.index = strtol(line.c_str() + 5, &rest, 10);
      if (errno != 0 || rest == line.c_str() + 5 || *rest != ' ' || found.index < 0) return false;
      found.file = rest + 1;
      haveFont = !found.file.empty();
      if (!haveFont) return false;
    } else if (line.rfind("file ", 0) == 0 && line.find('\t') != std::string::npos) {
      const size_t tab = line.find('\t');
      const std::string path = line.substr(tab + 1);
      if (line.compare(5, tab - 5, StateOf(path)) != 0) return false;
      fontWitnessed = fontWitnessed || (haveFont && path == found.file);
    } else {
      return false;
    }
  }
  if (!haveFont || !fontWitnessed) return false;
  *location = found;
  return true;
}
