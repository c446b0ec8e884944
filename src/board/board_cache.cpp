// board_cache.cpp -- a read-mostly map behind a shared lock.
#include "board_cache.h"

#include <mutex>

std::shared_ptr<const std::string> BoardCache::Get(const std::string& key,
                                                   const std::function<std::string()>& render) {
  const Clock::time_point now = Clock::now();
  uint64_t generation = 0;
  {
    std::shared_lock lock(mutex_);
    generation = generation_;
    const auto found = entries_.find(key);
    if (found != entries_.end() && now - found->second.made < maxAge_) return found->second.reply;
  }
  auto reply = std::make_shared<const std::string>(render());
  std::unique_lock lock(mutex_);
  if (generation != generation_) return reply;
  if (entries_.size() >= maxEntries_) entries_.clear();
  entries_[key] = Entry{reply, now};
  return reply;
}

void BoardCache::Clear() {
  std::unique_lock lock(mutex_);
  entries_.clear();
  ++generation_;
}
