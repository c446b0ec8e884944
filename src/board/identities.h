// identities.h -- each accepted game's identity (verify/game_identity.h), held by its first run.
//
// The identities table names, for each identity, the run that holds it: the earliest upload of
// that game among the runs verified. A run verified later than an earlier upload's is refused
// naming it; an earlier upload verified after a later one takes the identity back from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database.h"

namespace board {

// Gives identity to run unless an earlier run holds it; then the reason naming that run. A later
// run that held it is refused with the reason (hide: hidden, status kept, as the migration does).
std::optional<std::string> HoldIdentity(Database& db, int64_t run, const std::string& identity,
                                        bool hide);

// A stored run re-played for its identity alone (the migration's recheck): its verdict stays;
// when an earlier run holds its identity, it is hidden with the reason.
void RecheckIdentity(Database& db, int64_t run, bool accepted, const std::string& identity);

// "run 12 by ACE", for reasons.
std::string RunByName(Database& db, int64_t run);

}  // namespace board
