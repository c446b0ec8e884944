// shared_limits.cpp -- one row per limiter and key: its window's start and count, taken again in
// one statement when the window has passed; windows long past are deleted now and then.
#include "shared_limits.h"

namespace board {

namespace {

// Counts events in fixed windows held in the rate_windows table and timed by the database's clock.
// Count adds one event and gets the new total back from a single upsert, while Held reads the
// current total and adds nothing. Both borrow a connection through Storage::With and carry the
// number out in a captured local.
constexpr char DATABASE_NOW[] = "CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)";
constexpr uint64_t SWEEP_EVERY = 1000;  // counts

int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

}  // namespace

int64_t DatabaseWindows::Count(const std::string& limiter, const std::string& key, int64_t window) {
  int64_t count = 0;
  const bool sweep = ++counted_ % SWEEP_EVERY == 0;
  storage_.With([&](Database& db) {
    // With a window of 60 and a stored start of 100, an event at 159 raises the count, and one at
    // 160 sets start to 160 and count to 1.
    const auto rows = db.Query(
        std::string("INSERT INTO rate_windows (limiter, window_key, start, count) SELECT ?, ?, ") +
            DATABASE_NOW + ", 1 ON CONFLICT (limiter, window_key) DO UPDATE SET"
            " start = CASE WHEN EXCLUDED.start - rate_windows.start >= ? THEN EXCLUDED.start"
            "   ELSE rate_windows.start END,"
            " count = CASE WHEN EXCLUDED.start - rate_windows.start >= ? THEN 1"
            "   ELSE rate_windows.count + 1 END RETURNING count",
        {limiter, key, window, window});
    count = Number(rows.at(0).at(0));
    // The window given is this limiter's own, so other limiters' rows are left alone.
    if (sweep)
      db.Query(std::string("DELETE FROM rate_windows WHERE limiter = ? AND start < ") +
                   DATABASE_NOW + " - ?",
               {limiter, window});
  });
  return count;
}

int64_t DatabaseWindows::Held(const std::string& limiter, const std::string& key, int64_t window) {
  int64_t count = 0;
  storage_.With([&](Database& db) {
    const auto rows = db.Query(std::string("SELECT count FROM rate_windows WHERE limiter = ? AND"
                                           " window_key = ? AND ") +
                                   DATABASE_NOW + " - start < ?",
                               {limiter, key, window});
    // No row, or a row whose window has passed, leaves the count at 0.
    if (!rows.empty()) count = Number(rows[0][0]);
  });
  return count;
}

}  // namespace board
