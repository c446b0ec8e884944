// board_cache.h -- rendered replies (board JSON, pages) kept by their request, so that reads cost
// a lookup. A verdict empties it; entries also age out after a few seconds, so that verdicts of
// other servers on a shared database and moderation show without a restart.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;
  explicit BoardCache(Clock::duration maxAge, size_t maxEntries = 4096)
      : maxAge_(maxAge), maxEntries_(maxEntries) {}

  // The reply cached for key, or render()'s, cached. render may throw; nothing is cached then.
  std::shared_ptr<const std::string> Get(const std::string& key,
                                         const std::function<std::string()>& render);
  void Clear();

 private:
  struct Entry {
    std::shared_ptr<const std::string> reply;
    Clock::time_point made;
  };
  const Clock::duration maxAge_;
  const size_t maxEntries_;
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t generation_ = 0;  // counts Clear calls: a render that raced one is not kept
};
