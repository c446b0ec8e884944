// best_runs.cpp -- each row is deleted and taken again from the runs: a verdict, a hide and an
// unhide all go through the same two statements.
#include "best_runs.h"

#include <limits>

#include "calendar.h"

namespace board {

namespace {

constexpr int64_t WEEK = 7 * 24 * 60 * 60;

void RefreshPeriod(Database& db, int64_t player, int ship, int64_t start, int64_t end) {
  db.Query("DELETE FROM bests WHERE ship = ? AND period_start = ? AND player = ?",
           {int64_t(ship), start, player});
  db.Query(
      "INSERT INTO bests (ship, period_start, player, run, score)"
      " SELECT ship, CAST(? AS BIGINT), player, id, score FROM runs"
      " WHERE player = ? AND ship = ? AND status = 'accepted' AND hidden = 0"
      "   AND submitted >= ? AND submitted < ?"
      " ORDER BY score DESC, id LIMIT 1",
      {start, player, int64_t(ship), start, end});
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
