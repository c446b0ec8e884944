// replay_folder.cpp -- naming and pruning the replay files.
#include "replay_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Turns a moment into UTC text and file names, and trims a folder going by those names alone.
// ReplayFileName builds on FileStamp, MadeByGame recognises the result, and PruneReplays sorts it
// as plain text. The name's layout therefore ties all of them together: text order has to stay
// time order.
constexpr std::string_view REPLAY_SUFFIX = ".replay";

// Only files the game named itself are ever deleted.
bool MadeByGame(const std::string& name) {
  // 19 is the length of a stamp such as 20261218-183005-123, so something must follow it before
  // the suffix. Testing the length first also keeps the subtractions below from wrapping.
  if (name.size() <= REPLAY_SUFFIX.size() + 19 ||
      name.compare(name.size() - REPLAY_SUFFIX.size(), REPLAY_SUFFIX.size(), REPLAY_SUFFIX) != 0)
    return false;
  for (size_t i = 0; i < name.size() - REPLAY_SUFFIX.size(); ++i)
    if (!isdigit(static_cast<unsigned char>(name[i])) && name[i] != '-') return false;
  return true;
}

}  // namespace

std::string UtcDate(const timespec& when) {
  tm parts{};
  gmtime_r(&when.tv_sec, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string FileStamp(const timespec& when) {
  tm parts{};
  gmtime_r(&when.tv_sec, &parts);
  char text[32];
  const size_t used = strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  // Zero padding keeps the width fixed: 5 ms becomes 005 and sorts before 123.
  snprintf(text + used, sizeof text - used, "-%03ld", when.tv_nsec / 1000000);
  return text;
}

std::string ReplayFileName(const timespec& started) {
  return FileStamp(started) + "-" + std::to_string(getpid()) + std::string(REPLAY_SUFFIX);
}

void PruneReplays(const std::string& folder, const std::set<std::string>& keep) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir))
    if (MadeByGame(entry->d_name)) names.push_back(entry->d_name);
  closedir(dir);
  if (names.size() <= REPLAYS_KEPT) return;
  std::sort(names.begin(), names.end(), std::greater<>());
  // With 103 names, indexes 100 to 102 are candidates. A name in keep still takes up its place in
  // the count.
  for (size_t i = REPLAYS_KEPT; i < names.size(); ++i)
    if (keep.count(names[i]) == 0) unlink((folder + "/" + names[i]).c_str());
}
