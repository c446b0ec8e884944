// file_lock.h -- an advisory lock beside a file, held for one read-modify-write of it.
//
//   FileLock lock;
//   if (!lock.Take(path, error)) ...;  // waits while another process holds PATH.lock
//   ... read path, change it, replace it ...
//   // the lock goes with the object
//
// Every copy of the programs that changes the file takes the same lock first, so two of them
// never both read the old text and lose one another's change. The lock file itself stays.
#pragma once

#include <string>

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Takes the lock on path + ".lock", creating it (0600) when missing, and waits for it. False with
  // error set when the lock file cannot be opened (a read-only folder, a link in its place).
  bool Take(const std::string& path, std::string& error);

 private:
  int fd_ = -1;
};
