// schema.h -- the board's tables, versioned: each start applies the migrations a database lacks.
#pragma once

#include "database.h"

namespace board {

// The schema version this program writes.
constexpr int SCHEMA_VERSION = 4;

// Brings db up to SCHEMA_VERSION in one transaction (several servers may start at once). Throws
// DatabaseError, also for a database made by a newer board.
void Migrate(Database& db);

}  // namespace board
