// board_cache.cpp -- a map of replies with one render per key at a time.
#include "board_cache.h"

namespace board {

std::shared_ptr<const std::string> BoardCache::Get(const std::string& key,
                                                   const std::function<std::string()>& render) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const Clock::time_point now = Clock::now();
    // A new key at the limit drops all entries but those being rendered, whose renders are still
    // to be stored. The map can therefore pass maxEntries_ while many renders are under way.
    if (entries_.size() >= maxEntries_ && entries_.find(key) == entries_.end())
      std::erase_if(entries_, [](const auto& item) { return !item.second.rendering; });
    // Looked up again on each pass, because a Clear during the wait may have removed the entry.
    Entry& entry = entries_[key];
    if (Fresh(entry, now)) return entry.reply;
    if (!entry.rendering) {
      entry.rendering = true;
      break;
    }
    if (entry.reply) return entry.reply;  // aged, while another thread renders it anew
    rendered_.wait(lock);
  }
  // Read before unlocking, so that Finish can tell whether a Clear came during the render.
  const uint64_t generation = generation_;
  lock.unlock();
  std::shared_ptr<const std::string> reply;
  try {
    reply = std::make_shared<const std::string>(render());
  } catch (...) {
    // Without this, rendering would stay true and waiting threads would never wake. After it, one
    // of them takes over the render.
    Finish(key, generation, nullptr);
    throw;
  }
  Finish(key, generation, reply);
  return reply;
}

std::shared_ptr<const std::string> BoardCache::Peek(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  const Entry& entry = found->second;
  return Fresh(entry, Clock::now()) || entry.rendering ? entry.reply : nullptr;
}

void BoardCache::Finish(const std::string& key, uint64_t generation,
                        std::shared_ptr<const std::string> reply) {
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    // After a Clear the entry, if any, is a new one that another render owns.
    if (generation == generation_ && found != entries_.end()) {
      found->second.rendering = false;
      if (reply) {
        found->second.reply = std::move(reply);
        found->second.made = Clock::now();
      }
    }
  }
  rendered_.notify_all();
}

void BoardCache::Clear() {
  {
    std::lock_guard lock(mutex_);
    entries_.clear();
    ++generation_;
  }
  // Waiting threads find their entry gone and start a new render.
  rendered_.notify_all();
}

}  // namespace board
