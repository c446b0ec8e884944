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

// The root is handled apart so that the path does not become "//data".
std::string DataIn(const std::string& folder) { return folder == "/" ? "/data" : folder + "/data"; }

// data/ is a folder we can list and read.
bool HoldsData(const std::string& folder) {
  const std::string data = DataIn(folder);
  struct stat info;
  // On a folder, read permission allows listing it and execute permission allows reaching the
  // files inside, so both are asked for.
  return stat(data.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(data.c_str(), R_OK | X_OK) == 0;
}

// Works on the text alone: "/usr/bin" gives "/usr", "/usr" gives "/", and a name without a slash
// gives ".".
std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminator, so one byte is held back for it. A failure gives "", and the
  // caller then skips the places around the executable.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  return Parent(path);
}

// Falls back to the folder as given when it cannot be resolved.
std::string Absolute(const std::string& folder) {
  char resolved[PATH_MAX];
  return realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

}  // namespace

std::string FindDataFolder(const std::string& option, const char* program,
                           const std::vector<std::string>& shareNames) {
  // A folder named by option is final: if it holds no data the search fails instead of quietly
  // using another one.
  if (!option.empty()) {
    if (HoldsData(option)) return Absolute(option);
    fprintf(stderr, "%s: --data %s: no readable data/ folder there\n", program, option.c_str());
    return "";
  }

  std::vector<std::string> candidates;
  const char* fromEnvironment = getenv("VARNOX_DATA_DIR");
  if (fromEnvironment != nullptr && fromEnvironment[0] != '\0')
    candidates.push_back(fromEnvironment);
  const std::string executable = ExecutableFolder();
  if (!executable.empty()) {
    // For a program in /usr/bin this looks in /usr/share/ followed by each name, ahead of the
    // executable's own folder and the two above it.
    for (const std::string& name : shareNames)
      candidates.push_back(Parent(executable) + "/share/" + name);
    candidates.push_back(executable);
    candidates.push_back(Parent(executable));
    candidates.push_back(Parent(Parent(executable)));
  }
  candidates.push_back(".");

  std::string tried;
  // The first match wins, so the order of the pushes above is the priority. The paths that failed
  // are gathered for the error message.
  for (const std::string& folder : candidates) {
    if (HoldsData(folder)) return Absolute(folder);
    tried += (tried.empty() ? "" : ", ") + DataIn(folder);
  }
  fprintf(stderr, "%s: cannot find the game's data; looked in %s\n", program, tried.c_str());
  return "";
}

// On success the working directory of the whole process changes, so relative paths used afterwards
// start from the folder that contains data/.
bool EnterDataFolder(const std::string& option, const char* program) {
  const std::string folder = FindDataFolder(option, program);
  if (folder.empty()) return false;
  if (chdir(folder.c_str()) == 0) return true;
  fprintf(stderr, "%s: cannot enter the data folder %s: %s\n", program, folder.c_str(),
          strerror(errno));
  return false;
}
