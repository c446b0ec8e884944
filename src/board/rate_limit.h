// rate_limit.h -- at most N events per window for each key (an address, a token's player), in
// memory. The table is bounded: when full, the key whose window began longest ago is forgotten,
// so a flood of new keys costs the flood its own history and never locks out a newcomer.
#pragma once

#include <cstdint>
#include <list>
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
    std::list<std::string>::iterator age;  // the key's place in byAge_
  };
  const int events_;
  const int64_t window_;
  const size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  std::list<std::string> byAge_;  // keys, the earliest window start first
};

}  // namespace board
