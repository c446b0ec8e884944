// rate_limit.cpp -- fixed windows per key.
#include "rate_limit.h"

namespace board {

bool RateLimit::Allow(const std::string& key, int64_t now) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(key);
  if (found == windows_.end()) {
    if (windows_.size() >= maxKeys_) {
      std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= window_; });
      if (windows_.size() >= maxKeys_) return false;
    }
    windows_.emplace(key, Window{now, 1});
    return events_ >= 1;
  }
  Window& window = found->second;
  if (now - window.start >= window_) window = Window{now, 0};
  if (window.count >= events_) return false;
  ++window.count;
  return true;
}

bool RateLimit::Spent(const std::string& key, int64_t now) {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(key);
  return found != windows_.end() && now - found->second.start < window_ &&
         found->second.count >= events_;
}

}  // namespace board
