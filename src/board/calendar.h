// calendar.h -- the board's times: seconds since 1970 in UTC, weeks from Monday 00:00 UTC.
#pragma once

#include <cstdint>
#include <string>

namespace board {

int64_t NowSeconds();

// The Monday 00:00 UTC that starts the week holding t.
int64_t WeekStart(int64_t t);

// 2026-12-18T18:30:05Z
std::string IsoTime(int64_t t);
// 2026-12-18
std::string IsoDate(int64_t t);

}  // namespace board
