// schema.h -- the board's tables, versioned: each start applies the migrations a database lacks.
#pragma once

#include "database.h"

namespace board {

// The schema version this program writes.
constexpr int SCHEMA_VERSION = 5;

// The Monday 00:00 UTC on or before a run's submitted, in SQL: an index's expression, which a
// query that means to use that index must spell the same.
constexpr char WEEK_OF_SUBMITTED[] = "((submitted + 259200) / 604800 * 604800 - 259200)";

// Brings db up to SCHEMA_VERSION in one transaction (several servers may start at once). Throws
// DatabaseError, also for a database made by a newer board.
void Migrate(Database& db);

}  // namespace board
