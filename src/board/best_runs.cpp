// best_runs.cpp -- each row is deleted and taken again from the runs: a verdict, a hide and an
// unhide all go through the same two statements.
#include "best_runs.h"

#include <limits>
#include <string>
#include <utility>

#include "calendar.h"

namespace board {

namespace {

constexpr int64_t WEEK = 7 * 24 * 60 * 60;

// bests ranks every shown run; sealed_bests the sealed ones alone (a --sealed-only board's).
void RefreshPeriod(Database& db, int64_t player, int ship, int64_t start, int64_t end) {
  for (const auto& [table, runs] : {std::pair{"bests", ""}, {"sealed_bests", " AND ticket IS NOT NULL"}}) {
    db.Query(std::string("DELETE FROM ") + table + " WHERE ship = ? AND period_start = ? AND player = ?",
             {int64_t(ship), start, player});
    db.Query(std::string("INSERT INTO ") + table + " (ship, period_start, player, run, score)"
             " SELECT ship, CAST(? AS BIGINT), player, id, score FROM runs"
             " WHERE player = ? AND ship = ? AND status = 'accepted' AND hidden = 0"
             "   AND submitted >= ? AND submitted < ?" + runs +
             " ORDER BY score DESC, id LIMIT 1",
             {start, player, int64_t(ship), start, end});
  }
}

}  // namespace

void LockPlayer(Database& db, int64_t player) {
  if (db.Kind() == Engine::Postgres)
    db.Query("SELECT id FROM players WHERE id = ? FOR UPDATE", {player});
}

void RefreshBests(Database& db, int64_t player, int ship, int64_t submitted) {
  RefreshPeriod(db, player, ship, 0, std::numeric_limits<int64_t>::max());
  const int64_t week = WeekStart(submitted);
  RefreshPeriod(db, player, ship, week, week + WEEK);
}

}  // namespace board
