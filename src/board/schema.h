// schema.h -- the board's tables, versioned: each start applies the migrations a database lacks.
#pragma once

#include "database.h"

namespace board {

// The schema version this program writes.
constexpr int SCHEMA_VERSION = 5;

// The Monday 00:00 UTC on or before a run's submitted, in SQL: an index's expression, which a
// query that means to use that index must spell the same.
constexpr char WEEK_OF_SUBMITTED[] = "((submitted + 259200) / 604800 * 604800 - 259200)";

// Brings db up to SCHEMA_VERSION in one transaction (several servers may start at once: on
// PostgreSQL one migrates, the others wait for it). Throws DatabaseError, also for a database
// made by a newer board.
void Migrate(Database& db);

// PostgreSQL: whether indexes over every accepted run are still to be built (or a build was cut
// off). BuildIndexes builds them with CREATE INDEX CONCURRENTLY, writes going on meanwhile, unless
// another server is building them already. SQLite builds them in Migrate's transaction.
bool IndexesMissing(Database& db);
void BuildIndexes(Database& db);

}  // namespace board
