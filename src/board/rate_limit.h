// rate_limit.h -- at most N events per window for each key (an address, a token's player), in
// memory. The table is bounded: when full, windows that are over are dropped, and if none is, the
// newest key is refused, so a flood of addresses cannot grow it without end.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
 public:
  RateLimit(int events, int64_t windowSeconds, size_t maxKeys = 100000)
      : events_(events), window_(windowSeconds), maxKeys_(maxKeys) {}

  // Counts one event for key at now (seconds). False when key is over its limit.
  bool Allow(const std::string& key, int64_t now);
  // True when key has used all its events in the window at now; counts nothing.
  bool Spent(const std::string& key, int64_t now);

 private:
  struct Window {
    int64_t start;
    int count;
  };
  const int events_;
  const int64_t window_;
  const size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace board
