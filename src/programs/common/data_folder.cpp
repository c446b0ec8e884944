// data_folder.cpp -- the data folder's candidates, checked in order.
#include "data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string DataIn(const std::string& folder) { return folder == "/" ? "/data" : folder + "/data"; }

// data/ is a folder we can list and read.
bool HoldsData(const std::string& folder) {
  const std::string data = DataIn(folder);
  struct stat info;
  return stat(data.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(data.c_str(), R_OK | X_OK) == 0;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  return Parent(path);
}

bool Enter(const std::string& folder, const char* program) {
  if (chdir(folder.c_str()) == 0) return true;
  fprintf(stderr, "%s: cannot enter the data folder %s: %s\n", program, folder.c_str(),
          strerror(errno));
  return false;
}

}  // namespace

bool EnterDataFolder(const std::string& option, const char* program) {
  if (!option.empty()) {
    if (HoldsData(option)) return Enter(option, program);
    fprintf(stderr, "%s: --data %s: no readable data/ folder there\n", program, option.c_str());
    return false;
  }

  std::vector<std::string> candidates;
  const char* fromEnvironment = getenv("VARNOX_DATA_DIR");
  if (fromEnvironment != nullptr && fromEnvironment[0] != '\0')
    candidates.push_back(fromEnvironment);
  const std::string executable = ExecutableFolder();
  if (!executable.empty()) {
    candidates.push_back(Parent(executable) + "/share/varnox");
    candidates.push_back(executable);
    candidates.push_back(Parent(executable));
    candidates.push_back(Parent(Parent(executable)));
  }
  candidates.push_back(".");

  std::string tried;
  for (const std::string& folder : candidates) {
    if (HoldsData(folder)) return Enter(folder, program);
    tried += (tried.empty() ? "" : ", ") + DataIn(folder);
  }
  fprintf(stderr, "%s: cannot find the game's data; looked in %s\n", program, tried.c_str());
  return false;
}
