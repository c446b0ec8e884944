// metrics.h -- what an operator's Prometheus reads at /metrics: requests by route and status
// with a latency histogram per route, the queue's length, the verifications by outcome, and
// the waits for a database connection.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "verifier_pool.h"

namespace board {

class Metrics {
 public:
  // One answered request: its route ("" when the transport refused it before one), status and
  // seconds from its first byte.
  void Count(const std::string& route, int status, double seconds);

  // The text exposition format, with the queue's length (none while the database is away), the
  // workers' tally and the pools of database connections (the writers' and the reads').
  std::string Text(std::optional<int64_t> queueLength, const VerifierPool::Tally* tally,
                   const PoolWaits* pools = nullptr) const;

  static constexpr std::array<double, 12> BUCKETS = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,   0.25,   0.5,   1,    2.5,   10};

 private:
  struct Latency {
    std::array<uint64_t, BUCKETS.size()> below{};  // each bucket's own count; summed when shown
    uint64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::string, Latency> latency_;
};

}  // namespace board
