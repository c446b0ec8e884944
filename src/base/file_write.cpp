// file_write.cpp -- creating folders and replacing files atomically.
#include "file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char TEMPORARY_MARK[] = ".tmp-";
constexpr size_t TEMPORARY_RANDOM = 6;  // mkostemp's XXXXXX

// Reads errno, so call it before any other system call can change it.
std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

// write may take only part of the bytes, so the loop goes on from done; a result of 0 counts as
// failure rather than looping forever.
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

bool MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no home folder (neither the XDG variable nor HOME is set)";
    return false;
  }
  // The search starts at 1 so a leading slash gives no empty part: "/a/b" makes "/a", then, with
  // no slash left, the whole "/a/b".
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Failure("cannot create", part);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  // mkdir's EEXIST also comes back for a plain file of that name, so the last part must prove to
  // be a folder.
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    error = Failure("cannot use", folder);
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
  const size_t slash = path.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  // The temporary file sits in the target's own folder because rename cannot cross file systems:
  // "/a/b" gives "/a/.b.tmp-XXXXXX", whose X's mkostemp fills in place.
  std::string temporary = path.substr(0, nameAt) + "." + path.substr(nameAt) + TEMPORARY_MARK +
                          "XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Failure("cannot write", path);
    return false;
  }
  fchmod(fd, 0600);
  // The contents must reach the disk before the rename, or a crash could leave the new name on
  // incomplete data.
  bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
  if (!ok) error = Failure("cannot write", temporary);
  // The descriptor is closed in either case, but an earlier error message is kept.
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

bool IsTemporaryFileName(const std::string& name) {
  const size_t mark = name.rfind(TEMPORARY_MARK);
  // mark < 2 refuses a name with nothing between the dot and the mark; the shortest accepted,
  // ".a.tmp-" and six characters, has mark 2 and size 13.
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2 ||
      name.size() != mark + strlen(TEMPORARY_MARK) + TEMPORARY_RANDOM)
    return false;
  for (size_t i = mark + strlen(TEMPORARY_MARK); i < name.size(); ++i)
    if (!isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}
