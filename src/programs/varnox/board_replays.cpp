// board_replays.cpp -- fetching a run's replay into the cache, and keeping the cache small.
#include "board_replays.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "programs/common/xdg_files.h"
#include "records/replay_file.h"
#include "verify/game_identity.h"

namespace board_client {

namespace {

// Keeps downloaded replays as files in the cache folder, so that a run seen before needs no
// request. FetchBoardReplay derives the file's path from board address and run number, uses the
// file if it loads, and otherwise downloads and writes it. After each new file the folder is
// pruned to the newest BOARD_REPLAYS_KEPT.
constexpr const char* FOLDER = "/board-replays";
constexpr size_t BOARD_NAME_CHARS = 16;  // of the board address's SHA-256

bool IsKeptName(const std::string& name) {
  // Needs at least one character before the ending: "a.replay" passes, ".replay" does not. Only
  // names that pass can be deleted by PruneKept.
  return name.size() > 7 && name[0] != '.' && name.compare(name.size() - 7, 7, ".replay") == 0;
}

// Deletes all but the newest BOARD_REPLAYS_KEPT files of the folder (by when they were written).
void PruneKept(const std::string& folder) {
  std::string error;
  if (!IsOwnFolderOrMissing(folder, error)) return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::pair<timespec, std::string>> files;
  while (const dirent* entry = readdir(dir)) {
    struct stat info{};
    const std::string path = folder + "/" + entry->d_name;
    // lstat looks at the entry itself, so a symbolic link is not a regular file here and is
    // neither counted nor deleted.
    if (IsKeptName(entry->d_name) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      files.push_back({info.st_mtim, path});
  }
  closedir(dir);
  if (files.size() <= BOARD_REPLAYS_KEPT) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // Newest first; nanoseconds decide between files written within the same second.
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec > b.first.tv_sec
                                            : a.first.tv_nsec > b.first.tv_nsec;
  });
  for (size_t i = BOARD_REPLAYS_KEPT; i < files.size(); ++i) unlink(files[i].second.c_str());
}

}  // namespace

std::string BoardReplaysFolder() {
  const std::string cache = CacheFolder();
  // Without a cache folder the result is empty, and BoardReplayPath passes that on.
  return cache.empty() ? "" : cache + FOLDER;
}

std::string BoardReplayPath(const std::string& boardUrl, int64_t run) {
  const std::string folder = BoardReplaysFolder();
  if (folder.empty()) return "";
  // The hash keeps run 5 of one board apart from run 5 of another, and is fit for a file name
  // where the address with its slashes is not.
  return folder + "/" + Sha256Hex(boardUrl).substr(0, BOARD_NAME_CHARS) + "-run-" +
         std::to_string(run) + ".replay";
}

bool FetchBoardReplay(BoardClient& client, int64_t run, std::string& path, std::string& problem) {
  path = BoardReplayPath(client.url(), run);
  if (path.empty()) {
    problem = "no home folder to keep the replay in";
    return false;
  }
  Replay kept;
  std::string error;
  // A missing or damaged file simply leads to a new download, which replaces it. Using a kept file
  // does not renew its time, so pruning goes by download and not by last use.
  if (LoadReplayFile(path, kept, error)) return true;
  std::string text;
  // RunReplay has already parsed the text, so only a valid replay is written.
  if (!client.RunReplay(run, text, problem)) return false;
  if (!WriteOwnFile(path, text, error)) {
    problem = "cannot keep the replay: " + error;
    return false;
  }
  // Done after writing, so the new file is among those counted.
  PruneKept(BoardReplaysFolder());
  return true;
}

}  // namespace board_client
