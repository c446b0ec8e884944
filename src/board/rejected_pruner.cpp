// rejected_pruner.cpp -- the passes of the rejected uploads' pruner.
#include "rejected_pruner.h"

#include <chrono>
#include <cstdio>

#include "calendar.h"

namespace board {

namespace {

constexpr auto PASS_EVERY = std::chrono::minutes(10);

}  // namespace

RejectedPruner::RejectedPruner(Storage& storage, int64_t keepSeconds,
                               std::function<void()> onDeleted)
    : storage_(storage), keepSeconds_(keepSeconds), onDeleted_(std::move(onDeleted)) {
  thread_ = std::thread([this] { Run(); });
}

RejectedPruner::~RejectedPruner() {
  {
    std::lock_guard lock(mutex_);  // so the pass's wait cannot miss it
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RejectedPruner::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    int64_t deleted = 0;
    try {
      // A thousand at a time, each in a transaction of its own, until none is old enough.
      for (int64_t batch = 1; batch > 0 && !stopping_; deleted += batch)
        batch = storage_.DeleteRejectedBefore(NowSeconds() - keepSeconds_);
    } catch (const DatabaseError& error) {
      fprintf(stderr, "varnox-board: cannot delete old rejected uploads: %s\n", error.what());
    }
    if (deleted > 0) {
      fprintf(stderr, "varnox-board: deleted %lld rejected uploads older than %lld days\n",
              static_cast<long long>(deleted), static_cast<long long>(keepSeconds_ / 86400));
      onDeleted_();
    }
    lock.lock();
    wake_.wait_for(lock, PASS_EVERY, [this] { return stopping_.load(); });
  }
}

}  // namespace board
