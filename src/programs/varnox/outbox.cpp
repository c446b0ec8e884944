// outbox.cpp -- the outbox folder and claims on its files.
#include "outbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "programs/common/xdg_files.h"
#include "records/replay_file.h"

namespace board_client {

namespace {

bool IsReplayName(const std::string& name) {
  return name.size() > 7 && name[0] != '.' && name.compare(name.size() - 7, 7, ".replay") == 0;
}

bool ReadAll(int fd, std::string& out) {
  char buffer[16384];
  out.clear();
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, size_t(got));
    if (out.size() > MAX_REPLAY_BYTES) return false;
  }
}

}  // namespace

bool OutboxPut(const std::string& name, const std::string& replay, std::string& error) {
  const std::string folder = OutboxFolder();
  return MakeOwnFolder(folder, error) && WriteOwnFile(folder + "/" + name, replay, error);
}

std::vector<std::string> OutboxWaiting() {
  std::vector<std::string> paths;
  const std::string folder = OutboxFolder();
  std::string error;
  // Sent files are deleted from it: only a real folder of the player's, never a link's target.
  if (folder.empty() || !IsOwnFolderOrMissing(folder, error)) return paths;
  RemoveStaleTemporaryFiles(folder);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return paths;
  while (const dirent* entry = readdir(dir))
    if (IsReplayName(entry->d_name)) paths.push_back(folder + "/" + entry->d_name);
  closedir(dir);
  std::sort(paths.begin(), paths.end());
  return paths;
}

OutboxClaim::~OutboxClaim() {
  if (fd_ >= 0) close(fd_);
}

bool OutboxClaim::Claim(const std::string& path, std::string& replay) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat held, named;
  // Held by this lock, and still the file of that name (not sent and removed meanwhile).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
      stat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino ||
      named.st_dev != held.st_dev || !ReadAll(fd, replay)) {
    close(fd);
    return false;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  path_ = path;
  return true;
}

void OutboxClaim::Remove() {
  if (fd_ < 0) return;
  unlink(path_.c_str());  // while the lock is held, so no other copy claims it in between
  close(fd_);
  fd_ = -1;
}

}  // namespace board_client
