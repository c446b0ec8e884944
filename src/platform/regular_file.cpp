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
