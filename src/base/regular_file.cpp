// regular_file.cpp -- opening input files only when they are regular files.
//
// The file is opened without blocking (a FIFO would otherwise wait for a writer for ever), then
// checked through its descriptor, so the checked file is the one read.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FILE* OpenRegularFile(const char* path, std::string* error) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = strerror(errno);
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "not a regular file";
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    *error = strerror(errno);
    close(fd);
  }
  return file;
}

bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes,
                     std::string* error) {
  FILE* file = OpenRegularFile(path, error);
  if (file == nullptr) return false;
  bytes->clear();
  uint8_t chunk[65536];
  bool ok = true;
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) {
    if (bytes->size() + got > maxBytes) {
      *error = "file too large";
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  if (ok && ferror(file)) {
    *error = strerror(errno);
    ok = false;
  }
  fclose(file);
  return ok;
}

namespace {

std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

}  // namespace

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
