// work_queue.cpp -- the queue's thread: it takes the oldest job, runs it unlocked, and ends once
// the queue is closed and empty.
#include "work_queue.h"

#include <system_error>

WorkQueue::~WorkQueue() { Finish(); }

bool WorkQueue::Post(std::function<void()> job, std::string* error) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&WorkQueue::Work, this);
    } catch (const std::system_error& failure) {
      closed_ = true;
      if (error != nullptr) *error = std::string("no thread: ") + failure.what();
      return false;
    }
  }
  jobs_.push_back(std::move(job));
  wake_.notify_one();
  return true;
}

void WorkQueue::Finish() { End(false); }
void WorkQueue::Stop() { End(true); }

void WorkQueue::End(bool dropQueued) {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (dropQueued) jobs_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void WorkQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // closed, and nothing left
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}
