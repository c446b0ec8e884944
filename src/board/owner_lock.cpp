// owner_lock.cpp -- flock on PATH.lock; the kernel drops it when the server dies in any way.
#include "owner_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace board {

OwnerLock::OwnerLock(const std::string& databasePath, std::string& error) {
  const std::string path = databasePath + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot open " + path + ": " + strerror(errno);
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "another varnox-board serve already uses " + databasePath +
                                       " (" + path + " is locked)"
                                 : "cannot lock " + path + ": " + strerror(errno);
    close(fd);
    return;
  }
  fd_ = fd;
}

OwnerLock::~OwnerLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace board
