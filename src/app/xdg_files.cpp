// xdg_files.cpp -- XDG folders, atomic writes and bounded reads of regular files.
#include "xdg_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// An XDG variable counts only when it is an absolute path; otherwise $HOME/fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = getenv("HOME");
  // The empty result passes through WithGame unchanged, and MakeFolders turns it into an error
  // message.
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/" + fallback;
}

// An empty base stays empty, since appending to it would name /varnox at the root. With
// HOME=/home/u and no XDG_CONFIG_HOME, ConfigFolder gives /home/u/.config/varnox.
std::string WithGame(const std::string& base) { return base.empty() ? "" : base + "/varnox"; }

// Reads errno, so it must run before any other call that could change it.
std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

// write may take only part of the data, so the loop goes on from the bytes already done; an
// interrupted call is repeated.
bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t wrote = write(fd, contents.data() + done, contents.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += size_t(wrote);
  }
  return true;
}

}  // namespace

std::string ConfigFolder() { return WithGame(BaseFolder("XDG_CONFIG_HOME", ".config")); }
std::string DataFolder() { return WithGame(BaseFolder("XDG_DATA_HOME", ".local/share")); }
std::string CacheFolder() { return WithGame(BaseFolder("XDG_CACHE_HOME", ".cache")); }

bool MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no home folder (neither the XDG variable nor HOME is set)";
    return false;
  }
  // Creates each prefix in turn, parents first: /a/b gives /a, then /a/b when find returns npos
  // and substr takes the whole path. The search starts at 1 to skip the leading slash.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Failure("cannot create", part);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST above also covers a plain file of that name, so the final path is checked to be a
  // folder.
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    // A successful stat sets no errno, so one is set here for Failure to describe.
    errno = ENOTDIR;
    error = Failure("cannot use", folder);
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
  // The temporary name shares the target's folder because rename cannot move a file across file
  // systems.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Failure("cannot write", path);
    return false;
  }
  fchmod(fd, 0600);
  // The data is synced before the rename, so the new name does not reach the disk ahead of its
  // contents.
  bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
  if (!ok) error = Failure("cannot write", temporary);
  // The descriptor is closed even after a failed write, but a close error is reported only when no
  // earlier one was.
  if (close(fd) != 0 && ok) {
    ok = false;
    error = Failure("cannot write", temporary);
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = Failure("cannot replace", path);
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                     std::string& error, bool* missing) {
  if (missing != nullptr) *missing = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    error = Failure("cannot read", path);
    return false;
  }
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    ok = false;
  } else if (ok && size_t(info.st_size) > maxBytes) {
    error = path + ": too large (over " + std::to_string(maxBytes) + " bytes)";
    ok = false;
  }
  if (ok) {
    // The size seen by fstat fixes how much is read, so bytes appended meanwhile are left out and
    // maxBytes still holds.
    contents.assign(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < contents.size()) {
      const ssize_t got = read(fd, contents.data() + done, contents.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = Failure("cannot read", path);
        ok = false;
      }
      if (got <= 0) break;  // a file that shrank while being read keeps what it had
      done += size_t(got);
    }
    contents.resize(done);
  }
  close(fd);
  return ok;
}
