// xdg_files.cpp -- the game's own folders under the XDG base directories, and the one way its
// files there are read, changed and written.
#include "xdg_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/file_lock.h"
#include "base/file_write.h"
#include "base/regular_file.h"

namespace {

// Builds the game's paths from the environment and does the file work under them. A path grows
// from base folder to game folder to name, and an empty string passes through each step to mean
// that no place is known. Writes share one sequence: make the parent folder, resolve a link to its
// target, replace that target atomically. EditOwnFile puts a lock and a fresh read before the
// replacement. Ownership is judged by the effective user.
constexpr time_t STALE_TEMPORARY_SECONDS = 24 * 60 * 60;

// Empty for a bare name and for a file directly under the root, which callers take as no folder to
// make: "/a/b" gives "/a", "/b" gives "".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

// An XDG variable counts only when it is an absolute path; otherwise $HOME/fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/" + fallback;
}

std::string WithGame(const std::string& base) { return base.empty() ? "" : base + "/varnox"; }

std::string In(const std::string& folder, const char* name) {
  return folder.empty() ? "" : folder + "/" + name;
}

}  // namespace

std::string ConfigFolder() { return WithGame(BaseFolder("XDG_CONFIG_HOME", ".config")); }
std::string DataFolder() { return WithGame(BaseFolder("XDG_DATA_HOME", ".local/share")); }
std::string CacheFolder() { return WithGame(BaseFolder("XDG_CACHE_HOME", ".cache")); }

std::string SettingsPath() { return In(ConfigFolder(), "settings.ini"); }
std::string BoardTokenPath() { return In(ConfigFolder(), "board-token"); }
std::string BoardTicketPath() { return In(ConfigFolder(), "board-ticket"); }
std::string ScoresPath() { return In(DataFolder(), "scores.tsv"); }
std::string ReplaysFolder() { return In(DataFolder(), "replays"); }
std::string OutboxFolder() { return In(DataFolder(), "outbox"); }
std::string FontCachePath() { return In(CacheFolder(), "font-location"); }

bool OwnFileTarget(const std::string& path, std::string& target, std::string& error) {
  target = path;
  struct stat info;
  // lstat examines the link itself. A failing lstat also returns true with the path as target, so
  // that a file not there yet can be created.
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  char resolved[PATH_MAX];
  struct stat real;
  // realpath fails on a dangling link or a loop of links; the type and owner are then checked on
  // the file at the end of the chain.
  if (realpath(path.c_str(), resolved) == nullptr || stat(resolved, &real) != 0 ||
      !S_ISREG(real.st_mode) || real.st_uid != geteuid()) {
    error = path + " is a link, but not to a regular file of yours; it is left as it is";
    return false;
  }
  target = resolved;
  return true;
}

bool WriteOwnFile(const std::string& path, const std::string& contents, std::string& error) {
  std::string target;
  const std::string folder = ParentOf(path);
  // Each step runs only if the one before succeeded. The write gets target, not path, because a
  // rename over path would replace the link itself.
  return (folder.empty() || MakeFolders(folder, error)) && OwnFileTarget(path, target, error) &&
         WriteFileAtomically(target, contents, error);
}

bool EditOwnFile(const std::string& path, size_t maxBytes, const std::string& stamp,
                 const std::function<FileChange(const FoundFile&)>& change, std::string& notice,
                 std::string& error) {
  const std::string folder = ParentOf(path);
  if (!folder.empty() && !MakeFolders(folder, error)) return false;
  // The folder has to exist by now, since the lock file sits beside path. The lock is a local of
  // the whole function, so it spans the read, the change and the write.
  FileLock lock;
  std::string target;
  if (!lock.Take(path, error) || !OwnFileTarget(path, target, error)) return false;
  FoundFile found;
  bool missing = false;
  found.readable = ReadRegularFile(target, maxBytes, found.text, found.problem, &missing);
  // A file that exists but cannot be read still counts as present, so change can tell it from no
  // file at all.
  found.present = found.readable || !missing;
  const FileChange changed = change(found);
  if (!changed.write) return true;
  if (changed.keepAside && found.present) {
    // Named after target, so behind a link the real file is moved and the link stays. The new name
    // is in the same folder, which keeps the rename within one directory.
    const std::string aside = target + ".damaged-" + stamp;
    if (rename(target.c_str(), aside.c_str()) != 0) {
      error = changed.problem + "; cannot keep it aside as " + aside + ": " + strerror(errno) +
              "; it is left as it is";
      return false;
    }
    notice = changed.problem + "; kept it as " + aside;
  }
  return WriteFileAtomically(target, changed.text, error);
}

bool IsOwnFolderOrMissing(const std::string& folder, std::string& error) {
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0) {
    // Only ENOENT means not there yet; another failure, such as a parent that may not be searched,
    // is an error.
    if (errno == ENOENT) return true;
    error = "cannot use " + folder + ": " + strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    error = folder + " is not a folder of yours (a link, a file or another user's)";
    return false;
  }
  return true;
}

bool MakeOwnFolder(const std::string& folder, std::string& error) {
  // The second check covers what may have appeared at the path between the first check and
  // MakeFolders.
  return IsOwnFolderOrMissing(folder, error) && MakeFolders(folder, error) &&
         IsOwnFolderOrMissing(folder, error);
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  // The folder is opened once without following a link, and the later calls work through fd, so
  // they stay in this folder even if its path is replaced meanwhile.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    // fdopendir takes over fd only when it succeeds; after that closedir closes it.
    close(fd);
    return;
  }
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    struct stat info;
    // The name is tested first, then the entry itself without following links. A file exactly
    // 86400 seconds old stays, and so does one dated in the future.
    if (IsTemporaryFileName(entry->d_name) &&
        fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid() && now - info.st_mtime > STALE_TEMPORARY_SECONDS)
      unlinkat(fd, entry->d_name, 0);
  }
  closedir(dir);
}
