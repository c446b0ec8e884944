// best_runs.cpp -- each row is deleted and taken again from the runs: a verdict, a hide, an
// unhide, a ban and its lifting all go through the same two statements, each one probe of a
// partial index of accepted, shown runs (schema.cpp), so a refresh costs the same whatever the
// player's run count.
#include "best_runs.h"

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "calendar.h"
#include "schema.h"

namespace board {

namespace {

int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

std::optional<int64_t> FirstNumber(const std::vector<SqlRow>& rows) {
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return Number(rows[0][0]);
}

// One row fewer or more at score in table's counts. Every transaction changes counts in the order
// of ship, period and score (the callers' order, and the sort below), so two never deadlock.
void CountScore(Database& db, const std::string& table, int ship, int64_t start, int64_t score,
                int change) {
  if (change > 0)
    db.Query("INSERT INTO " + table + "_counts (ship, period_start, score, count) VALUES (?, ?, ?, 1)"
             " ON CONFLICT (ship, period_start, score) DO UPDATE SET count = " + table +
             "_counts.count + 1",
             {int64_t(ship), start, score});
  else
    db.Query("UPDATE " + table + "_counts SET count = count - 1"
             " WHERE ship = ? AND period_start = ? AND score = ?",
             {int64_t(ship), start, score});
}

// bests ranks every shown run; sealed_bests the sealed ones alone (a --sealed-only board's).
// start 0 is all time; any other is the week that starts there. A banned player (name empty)
// gets no rows.
void RefreshPeriod(Database& db, int64_t player, const std::optional<std::string>& name, int ship,
                   int64_t start) {
  const std::string inPeriod = start == 0 ? "" : std::string(" AND ") + WEEK_OF_SUBMITTED + " = ?";
  for (const auto& [table, runs] : {std::pair{"bests", ""}, {"sealed_bests", " AND ticket IS NOT NULL"}}) {
    const std::optional<int64_t> before = FirstNumber(db.Query(
        std::string("DELETE FROM ") + table +
            " WHERE ship = ? AND period_start = ? AND player = ? RETURNING score",
        {int64_t(ship), start, player}));
    std::optional<int64_t> after;
    if (name) {
      const std::vector<SqlValue> values =
          start == 0 ? std::vector<SqlValue>{start, *name, player, int64_t(ship)}
                     : std::vector<SqlValue>{start, *name, player, int64_t(ship), start};
      after = FirstNumber(db.Query(
          std::string("INSERT INTO ") + table +
              " (ship, period_start, player, run, score, name, game, submitted, sealed)"
              " SELECT ship, CAST(? AS BIGINT), player, id, score, CAST(? AS TEXT), game, submitted,"
              "   CASE WHEN ticket IS NULL THEN 0 ELSE 1 END FROM runs"
              " WHERE player = ? AND ship = ? AND status = 'accepted' AND hidden = 0" + inPeriod +
              runs + " ORDER BY score DESC, id LIMIT 1 RETURNING score",
          values));
    }
    if (before == after) continue;
    std::vector<std::pair<int64_t, int>> changes;
    if (before) changes.emplace_back(*before, -1);
    if (after) changes.emplace_back(*after, +1);
    std::sort(changes.begin(), changes.end());
    for (const auto& [score, change] : changes) CountScore(db, table, ship, start, score, change);
  }
}

// The player's name while not banned.
std::optional<std::string> ShownName(Database& db, int64_t player) {
  const auto rows = db.Query("SELECT name, banned FROM players WHERE id = ?", {player});
  if (rows.empty() || Number(rows[0][1]) != 0) return std::nullopt;
  return rows[0][0].value_or("");
}

}  // namespace

void LockPlayer(Database& db, int64_t player) {
  if (db.Kind() == Engine::Postgres)
    db.Query("SELECT id FROM players WHERE id = ? FOR UPDATE", {player});
}

void RefreshBests(Database& db, int64_t player, int ship, int64_t submitted) {
  const std::optional<std::string> name = ShownName(db, player);
  RefreshPeriod(db, player, name, ship, 0);
  RefreshPeriod(db, player, name, ship, WeekStart(submitted));
}

void RefreshPlayersBests(Database& db, int64_t player) {
  const std::optional<std::string> name = ShownName(db, player);
  const auto periods = db.Query(std::string("SELECT DISTINCT ship, ") + WEEK_OF_SUBMITTED +
                                    " AS week FROM runs WHERE player = ? AND status = 'accepted'"
                                    " ORDER BY ship, week",
                                {player});
  std::set<int> ships;
  for (const SqlRow& period : periods) {
    const int ship = int(Number(period[0]));
    if (ships.insert(ship).second) RefreshPeriod(db, player, name, ship, 0);
    RefreshPeriod(db, player, name, ship, Number(period[1]));
  }
}

}  // namespace board
