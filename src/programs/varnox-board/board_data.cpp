// board_data.cpp -- the data folder, found from the program's own location.
#include "board_data.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Finds the first folder whose data/mapdata01.txt can be read. An explicit option is tried alone,
// without falling back to other places. Otherwise the candidates are derived from /proc/self/exe,
// so the working folder plays no part.
std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Resolves links as well; a path that does not exist gives an empty string, which HoldsData
// refuses.
std::string Absolute(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : "";
}

bool HoldsData(const std::string& folder) {
  return !folder.empty() && access((folder + "/data/mapdata01.txt").c_str(), R_OK) == 0;
}

}  // namespace

std::string FindBoardData(const std::string& option) {
  if (!option.empty()) {
    const std::string folder = Absolute(option);
    if (HoldsData(folder)) return folder;
    fprintf(stderr, "varnox-board: --data %s: no readable data/ folder there\n", option.c_str());
    return "";
  }
  const std::string program = Parent(Absolute("/proc/self/exe"));
  // For /usr/bin/varnox-board the order is /usr/share/varnox-board, /usr/share/varnox, /usr/bin,
  // /usr and /, as Parent stops at the root.
  const std::vector<std::string> candidates = {Parent(program) + "/share/varnox-board",
                                               Parent(program) + "/share/varnox", program,
                                               Parent(program), Parent(Parent(program))};
  std::string tried;
  for (const std::string& folder : candidates) {
    if (HoldsData(folder)) return Absolute(folder);
    tried += (tried.empty() ? "" : ", ") + folder + "/data";
  }
  fprintf(stderr, "varnox-board: cannot find the game's data; looked in %s\n", tried.c_str());
  return "";
}
