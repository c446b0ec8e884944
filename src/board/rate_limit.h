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

// Windows kept where several servers count them alike (shared_limits.h: in PostgreSQL, on its
// clock).
class SharedWindows {
 public:
  virtual ~SharedWindows() = default;
  // Counts one event for key of the limiter named; the events of its window so far, this one
  // included.
  virtual int64_t Count(const std::string& limiter, const std::string& key, int64_t window) = 0;
  // The events of key's window so far; counts nothing.
  virtual int64_t Held(const std::string& limiter, const std::string& key, int64_t window) = 0;
};

class RateLimit {
 public:
  RateLimit(int events, int64_t windowSeconds, size_t maxKeys = 100000)
      : events_(events), window_(windowSeconds), maxKeys_(maxKeys) {}

  // Counts one event for key at now (seconds). False when key is over its limit.
  bool Allow(const std::string& key, int64_t now);
  // True when key has used all its events in the window at now; counts nothing.
  bool Spent(const std::string& key, int64_t now);
  // From here on the windows are kept in windows under name (its clock is the one then).
  void Share(SharedWindows& windows, std::string name) {
    shared_ = &windows;
    name_ = std::move(name);
  }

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
  SharedWindows* shared_ = nullptr;
  std::string name_;
};

}  // namespace board
