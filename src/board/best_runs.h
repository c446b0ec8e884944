// best_runs.h -- the bests table: each player's best shown run per ship, for all time (period 0)
// and for the week each run was submitted in (the week's Monday 00:00 UTC). Every change to a
// run's verdict or visibility, and every ban, refreshes its rows in the same transaction, so a
// board reads one row per player instead of ranking every run. Beside them, how many rows hold
// each score (bests_counts, sealed_bests_counts): the rank above a row is a sum over the scores
// above it.
#pragma once

#include <cstdint>

#include "database.h"

namespace board {

// Inside a write transaction, before anything else of the player's is written: PostgreSQL locks
// the player's row, so two refreshes of one player's bests never interleave. (SQLite's write
// transaction holds the whole file already.)
void LockPlayer(Database& db, int64_t player);

// Recomputes the player's two rows for ship from the runs as they stand: all time, and the week
// of submitted. A banned player's rows go. (A transaction refreshing several ships does them in
// the order of ship, so that no two transactions wait on each other's counts.)
void RefreshBests(Database& db, int64_t player, int ship, int64_t submitted);

// Every row of the player's, after a ban or its lifting.
void RefreshPlayersBests(Database& db, int64_t player);

}  // namespace board
