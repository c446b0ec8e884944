// rejected_pruner.h -- what the board keeps of a rejection is kept only so long: a thread that,
// at start and then every few minutes, deletes the uploads whose every run was rejected more than
// the given time ago, with their runs and replays (so the board is no free file host).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "storage.h"

namespace board {

class RejectedPruner {
 public:
  // onDeleted runs after a pass that deleted something (to empty the caches).
  RejectedPruner(Storage& storage, int64_t keepSeconds, std::function<void()> onDeleted);
  ~RejectedPruner();

 private:
  void Run();

  Storage& storage_;
  const int64_t keepSeconds_;
  const std::function<void()> onDeleted_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace board
