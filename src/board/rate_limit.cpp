// rate_limit.cpp -- fixed windows per key, kept in the order their windows began.
#include "rate_limit.h"

namespace board {

// Counts this event and tells whether it fits. With a shared counter the returned count already
// includes it, hence <=.
bool RateLimit::Allow(const std::string& key, int64_t now) {
  if (shared_) return shared_->Count(name_, key, window_) <= events_;
  std::lock_guard lock(mutex_);
  auto found = windows_.find(key);
  if (found == windows_.end()) {
    // Makes room by forgetting the oldest windows, even ones still running.
    while (!byAge_.empty() && windows_.size() >= maxKeys_) {
      windows_.erase(byAge_.front());
      byAge_.pop_front();
    }
    byAge_.push_back(key);
    windows_.emplace(key, Window{now, 1, std::prev(byAge_.end())});
    return events_ >= 1;
  }
  Window& window = found->second;
  if (now - window.start >= window_) {
    window.start = now;
    window.count = 0;
    // A restarted window moves to the back, keeping byAge_ ordered by start; splice leaves the
    // stored iterator valid.
    byAge_.splice(byAge_.end(), byAge_, window.age);
  }
  if (window.count >= events_) return false;
  ++window.count;
  return true;
}

// Only looks: nothing is counted, and an unknown key or expired window is not spent.
bool RateLimit::Spent(const std::string& key, int64_t now) {
  if (shared_) return shared_->Held(name_, key, window_) >= events_;
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(key);
  return found != windows_.end() && now - found->second.start < window_ &&
         found->second.count >= events_;
}

}  // namespace board
