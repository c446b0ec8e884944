// absolute_path.cpp -- paths made absolute against the working folder at start-up.
#include "absolute_path.h"

#include <unistd.h>

#include <climits>

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path == "-") return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}
