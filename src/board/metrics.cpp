// metrics.cpp -- counting requests and writing Prometheus' text format.
#include "metrics.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace board {

namespace {

// A label's value as the format quotes it (routes are our own patterns, but they hold '\').
std::string Label(const std::string& value) {
  // Backslash and quote get a backslash before them, and a newline becomes the two characters \n,
  // since a raw one would end the sample's line. An empty value shows as "-", which is how
  // requests refused before they had a route appear.
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out.empty() ? "-" : out;
}

// Nine significant digits without trailing zeros, so a bucket's bound prints as it is written in
// BUCKETS: 0.0025 as "0.0025", 10 as "10".
std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

// Both maps change under one lock, so a scrape never finds a request in the totals that its
// route's histogram lacks. A route or status seen for the first time gets its entry here, starting
// from zero.
void Metrics::Count(const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
  Latency& latency = latency_[route];
  // Finds the first bound that is not below the time. 0.003 s passes 0.001 and 0.0025 and lands in
  // bucket 2 (0.005); exactly 0.005 s lands there too, as the format's "le" includes the bound.
  size_t bucket = 0;
  while (bucket < BUCKETS.size() && seconds > BUCKETS[bucket]) ++bucket;
  // A request slower than the last bound, 10 s, belongs to no bucket. It counts only in count and
  // sum, and so shows only under +Inf.
  if (bucket < BUCKETS.size()) ++latency.below[bucket];
  ++latency.count;
  latency.sum += seconds;
}

// Each family is written as its HELP and TYPE lines followed by its samples. The queue, the tally
// and the pools are optional, and an absent one leaves out its whole family rather than showing a
// false zero.
std::string Metrics::Text(std::optional<int64_t> queueLength, const VerifierPool::Tally* tally,
                          const PoolWaits* pools) const {
  std::string out;
  out += "# HELP varnox_board_requests_total Requests answered, by route and status.\n"
         "# TYPE varnox_board_requests_total counter\n";
  // Held until the text is returned, so Count waits meanwhile and the request figures all belong
  // to one moment.
  std::lock_guard lock(mutex_);
  for (const auto& [key, count] : requests_)
    out += "varnox_board_requests_total{route=\"" + Label(key.first) + "\",status=\"" +
           std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
  out += "# HELP varnox_board_request_seconds Time from a request's first byte to its answer.\n"
         "# TYPE varnox_board_request_seconds histogram\n";
  for (const auto& [route, latency] : latency_) {
    const std::string name = "varnox_board_request_seconds";
    const std::string label = "route=\"" + Label(route) + "\"";
    // The format wants each bucket to include the ones before it, while Count raises only one. Own
    // counts of 3, 0 and 2 are written as 3, 3 and 5.
    uint64_t below = 0;
    for (size_t i = 0; i < BUCKETS.size(); ++i) {
      below += latency.below[i];
      out += name + "_bucket{" + label + ",le=\"" + Number(BUCKETS[i]) + "\"} " +
             std::to_string(below) + "\n";
    }
    // The +Inf bucket must equal the histogram's count, so it is taken from count, which also
    // holds the requests slower than every bound.
    out += name + "_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(latency.count) + "\n";
    out += name + "_sum{" + label + "} " + Number(latency.sum) + "\n";
    out += name + "_count{" + label + "} " + std::to_string(latency.count) + "\n";
  }
  // An empty queue still prints, as 0; only an unknown length is left out.
  if (queueLength)
    out += "# HELP varnox_board_queue_length Uploads waiting for verification.\n"
           "# TYPE varnox_board_queue_length gauge\n"
           "varnox_board_queue_length " + std::to_string(*queueLength) + "\n";
  // These counters are loaded one by one and are not under this class's lock, so they may be a
  // moment apart from each other.
  if (tally) {
    out += "# HELP varnox_board_verifications_total Runs this server verified, by outcome.\n"
           "# TYPE varnox_board_verifications_total counter\n"
           "varnox_board_verifications_total{outcome=\"accepted\"} " +
           std::to_string(tally->accepted.load()) + "\n"
           "varnox_board_verifications_total{outcome=\"rejected\"} " +
           std::to_string(tally->rejected.load()) + "\n"
           "# HELP varnox_board_verifier_failures_total Verifications the server itself failed, "
           "by what came of them.\n"
           "# TYPE varnox_board_verifier_failures_total counter\n"
           "varnox_board_verifier_failures_total{then=\"retried\"} " +
           std::to_string(tally->retried.load()) + "\n"
           "varnox_board_verifier_failures_total{then=\"failed\"} " +
           std::to_string(tally->failed.load()) + "\n";
  }
  // The pointer must lead to two entries, the writers' pool first and the reads' second, because
  // the loop below labels them by position.
  if (pools) {
    // One family per figure, a line per pool and state: {labels, value} of one pool's.
    using Lines = std::vector<std::pair<std::string, std::string>>;
    const auto family = [&](const std::string& name, const char* type, const char* help,
                            const std::function<Lines(const PoolWaits&)>& lines) {
      out += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
      const char* const kinds[] = {"writes", "reads"};
      for (int i = 0; i < 2; ++i)
        for (const auto& [labels, value] : lines(pools[i]))
          out += name + "{pool=\"" + kinds[i] + "\"" + labels + "} " + value + "\n";
    };
    family("varnox_board_pool_waits_total", "counter",
           "Takes of a database connection that found none free.",
           [](const PoolWaits& p) { return Lines{{"", std::to_string(p.waits)}}; });
    family("varnox_board_pool_wait_seconds_total", "counter", "Time those takes waited.",
           [](const PoolWaits& p) { return Lines{{"", Number(p.seconds)}}; });
    family("varnox_board_pool_size", "gauge",
           "Database connections a pool may open (the writers': --pool).",
           [](const PoolWaits& p) { return Lines{{"", std::to_string(p.size)}}; });
    family("varnox_board_pool_connections", "gauge", "Database connections open, and of those busy.",
           [](const PoolWaits& p) {
             // The labels start with a comma because they are appended right after pool="...". The
             // families without a further label pass an empty string.
             return Lines{{",state=\"open\"", std::to_string(p.open)},
                          {",state=\"busy\"", std::to_string(p.busy)}};
           });
  }
  return out;
}

}  // namespace board
