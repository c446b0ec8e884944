// board_cache.h -- rendered replies (board JSON, pages) kept by their request, so that reads cost
// a lookup. A verdict empties it; entries also age out after a few seconds, so that verdicts of
// other servers on a shared database and moderation show without a restart.
//
// One thread renders a key at a time: while it does, the others get the aged reply, or wait for
// the first one, so an expiry under load costs one render, not one per waiting request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;
  explicit BoardCache(Clock::duration maxAge, size_t maxEntries = 4096)
      : maxAge_(maxAge), maxEntries_(maxEntries) {}

  // The reply cached for key, or render()'s, cached. render may throw; nothing is cached then.
  std::shared_ptr<const std::string> Get(const std::string& key,
                                         const std::function<std::string()>& render);
  // What Get would answer at once, without rendering or waiting: the fresh reply, or the aged
  // one while another thread renders it anew; nullptr when Get would have to render or wait.
  std::shared_ptr<const std::string> Peek(const std::string& key);
  void Clear();

 private:
  struct Entry {
    std::shared_ptr<const std::string> reply;
    Clock::time_point made;
    bool rendering = false;
  };
  bool Fresh(const Entry& entry, Clock::time_point now) const {
    return entry.reply && now - entry.made < maxAge_;
  }
  // After a render: keeps reply (unless a Clear came meanwhile) and wakes the waiting threads.
  void Finish(const std::string& key, uint64_t generation,
              std::shared_ptr<const std::string> reply);

  const Clock::duration maxAge_;
  const size_t maxEntries_;
  std::mutex mutex_;
  std::condition_variable rendered_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t generation_ = 0;  // counts Clear calls: a render that raced one is not kept
};

}  // namespace board
