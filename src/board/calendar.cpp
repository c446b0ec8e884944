// calendar.cpp -- UTC arithmetic without the local time zone.
#include "calendar.h"

#include <ctime>

namespace board {

namespace {

constexpr int64_t DAY = 24 * 60 * 60;
constexpr int64_t EPOCH_WEEKDAY = 3;  // 1970-01-01 was a Thursday: 3 days after a Monday

std::string Formatted(int64_t t, const char* format) {
  const time_t seconds = time_t(t);
  tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  strftime(text, sizeof text, format, &parts);
  return text;
}

}  // namespace

int64_t NowSeconds() { return int64_t(time(nullptr)); }

int64_t WeekStart(int64_t t) {
  int64_t days = t / DAY - (t % DAY < 0 ? 1 : 0);
  int64_t sinceMonday = (days + EPOCH_WEEKDAY) % 7;
  if (sinceMonday < 0) sinceMonday += 7;
  return (days - sinceMonday) * DAY;
}

std::string IsoTime(int64_t t) { return Formatted(t, "%Y-%m-%dT%H:%M:%SZ"); }
std::string IsoDate(int64_t t) { return Formatted(t, "%Y-%m-%d"); }

}  // namespace board
