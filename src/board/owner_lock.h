// owner_lock.h -- one server per SQLite file: an advisory lock on PATH.lock held for its life.
#pragma once

#include <string>

namespace board {

class OwnerLock {
 public:
  // Takes the lock on the file beside database, or sets error (another server holds it, or the
  // file cannot be opened) and holds nothing.
  OwnerLock(const std::string& databasePath, std::string& error);
  ~OwnerLock();
  bool Held() const { return fd_ >= 0; }
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace board
