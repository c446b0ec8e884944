// shared_limits.h -- the rate limits' windows in PostgreSQL, so that every server on one database
// counts the same events on one clock (the database's): two servers never double a limit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "rate_limit.h"
#include "storage.h"

namespace board {

class DatabaseWindows : public SharedWindows {
 public:
  explicit DatabaseWindows(Storage& storage) : storage_(storage) {}
  int64_t Count(const std::string& limiter, const std::string& key, int64_t window) override;
  int64_t Held(const std::string& limiter, const std::string& key, int64_t window) override;

 private:
  Storage& storage_;
  std::atomic<uint64_t> counted_{0};
};

}  // namespace board
