// schema.cpp -- the migrations, in order; each one's statements run once per database.
#include "schema.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace board {

namespace {

// {id} and {bytes} stand for what the engines spell differently.
const std::vector<std::vector<std::string>> MIGRATIONS = {
    {
        "CREATE TABLE players (id {id}, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,"
        " token_hash TEXT NOT NULL UNIQUE, banned INTEGER NOT NULL DEFAULT 0,"
        " created BIGINT NOT NULL)",
        "CREATE TABLE uploads (id {id}, player BIGINT NOT NULL REFERENCES players(id),"
        " replay {bytes} NOT NULL, submitted BIGINT NOT NULL,"
        " status TEXT NOT NULL DEFAULT 'pending', claimed_by TEXT, claimed_at BIGINT)",
        "CREATE INDEX uploads_by_status ON uploads (status, id)",
        "CREATE TABLE runs (id {id}, upload BIGINT NOT NULL REFERENCES uploads(id),"
        " game INTEGER NOT NULL, player BIGINT NOT NULL REFERENCES players(id),"
        " ship INTEGER NOT NULL, claimed BIGINT NOT NULL, score BIGINT, frames INTEGER NOT NULL,"
        " status TEXT NOT NULL DEFAULT 'pending', reason TEXT NOT NULL DEFAULT '',"
        " submitted BIGINT NOT NULL, verified BIGINT, hidden INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX runs_by_board ON runs (ship, status, submitted)",
        "CREATE INDEX runs_by_upload ON runs (upload)",
    },
    {
        // Each player's best shown run per ship, all time (0) and per week (its Monday, UTC),
        // taken from the runs there are; verdicts and moderation keep it so from here on.
        "CREATE TABLE bests (ship INTEGER NOT NULL, period_start BIGINT NOT NULL,"
        " player BIGINT NOT NULL REFERENCES players(id), run BIGINT NOT NULL REFERENCES runs(id),"
        " score BIGINT NOT NULL, PRIMARY KEY (ship, period_start, player))",
        "CREATE INDEX bests_by_rank ON bests (ship, period_start, score DESC, run)",
        "CREATE INDEX runs_by_player ON runs (player, ship, submitted)",
        "INSERT INTO bests (ship, period_start, player, run, score)"
        " SELECT ship, 0, player, id, score FROM (SELECT ship, player, id, score,"
        "   ROW_NUMBER() OVER (PARTITION BY player, ship ORDER BY score DESC, id) AS n"
        "   FROM runs WHERE status = 'accepted' AND hidden = 0) b WHERE n = 1",
        "INSERT INTO bests (ship, period_start, player, run, score)"
        " SELECT ship, week, player, id, score FROM (SELECT ship, player, id, score, {week} AS week,"
        "   ROW_NUMBER() OVER (PARTITION BY player, ship, {week} ORDER BY score DESC, id) AS n"
        "   FROM runs WHERE status = 'accepted' AND hidden = 0) b WHERE n = 1",
    },
    {
        // Verification: tries made and the last failure of the server's (an upload is retried
        // after retry_at, then failed), the sender's address (an IPv6 one by its /64) and the
        // frames its re-play costs, so each player's and address's share of the queue is capped.
        "ALTER TABLE uploads ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE uploads ADD COLUMN retry_at BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE uploads ADD COLUMN failure TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE uploads ADD COLUMN address TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE uploads ADD COLUMN frames BIGINT NOT NULL DEFAULT 0",
        "CREATE INDEX uploads_by_player ON uploads (player, status, id)",
        "CREATE INDEX uploads_by_address ON uploads (address, status)",
        // The order of each player's last claim: claims go to the player served longest ago.
        "ALTER TABLE players ADD COLUMN last_claim BIGINT NOT NULL DEFAULT 0",
        "CREATE INDEX players_by_last_claim ON players (last_claim)",
        // Names unique as look-alikes: the fold of every name there is. Where old names fold
        // alike, the first player keeps the fold and the later ones keep their names, with a
        // fold no new name can have ("#" and their id), so a new look-alike of any is refused.
        "ALTER TABLE players ADD COLUMN name_fold TEXT NOT NULL DEFAULT ''",
        "UPDATE players SET name_fold = {fold}",
        "UPDATE players SET name_fold = name_fold || '#' || id WHERE EXISTS (SELECT 1 FROM"
        " players q WHERE q.name_fold = players.name_fold AND q.id < players.id)",
        "CREATE UNIQUE INDEX players_by_fold ON players (name_fold)",
    },
    {
        // Whose a run is (ownership.h): tickets, the runs' ticket, keys digest and identity, the
        // identities' first runs, the answers kept per Idempotency-Key, and the bests of sealed
        // runs alone. The runs stored so far are open runs: their uploads are re-played once
        // more, for their identities only (recheck).
        "CREATE TABLE tickets (id {id}, player BIGINT NOT NULL REFERENCES players(id),"
        " seed BIGINT NOT NULL, issued BIGINT NOT NULL, used BIGINT)",
        "CREATE INDEX tickets_by_player ON tickets (player, used, id)",
        "ALTER TABLE uploads ADD COLUMN ticket BIGINT REFERENCES tickets(id)",
        "ALTER TABLE uploads ADD COLUMN recheck INTEGER NOT NULL DEFAULT 0",
        "CREATE INDEX uploads_by_ticket ON uploads (ticket)",
        "ALTER TABLE runs ADD COLUMN ticket BIGINT REFERENCES tickets(id)",
        "ALTER TABLE runs ADD COLUMN last_frame INTEGER",
        "ALTER TABLE runs ADD COLUMN keys_digest TEXT",
        "ALTER TABLE runs ADD COLUMN identity TEXT",
        "CREATE INDEX runs_by_keys ON runs (keys_digest)",
        "CREATE TABLE identities (identity TEXT PRIMARY KEY, run BIGINT NOT NULL REFERENCES runs(id))",
        "CREATE TABLE upload_keys (player BIGINT NOT NULL REFERENCES players(id),"
        " upload_key TEXT NOT NULL, status INTEGER NOT NULL, answer TEXT NOT NULL,"
        " created BIGINT NOT NULL, UNIQUE (player, upload_key))",
        "CREATE TABLE sealed_bests (ship INTEGER NOT NULL, period_start BIGINT NOT NULL,"
        " player BIGINT NOT NULL REFERENCES players(id), run BIGINT NOT NULL REFERENCES runs(id),"
        " score BIGINT NOT NULL, PRIMARY KEY (ship, period_start, player))",
        "CREATE INDEX sealed_bests_by_rank ON sealed_bests (ship, period_start, score DESC, run)",
        "UPDATE uploads SET status = 'pending', recheck = 1, claimed_by = NULL, claimed_at = NULL"
        " WHERE status = 'done' AND id IN (SELECT upload FROM runs WHERE status = 'accepted')",
    },
    {
        // The bests rows carry what a board entry shows (a page reads no run and no player), and
        // a banned player has none.
        "ALTER TABLE bests ADD COLUMN name TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE bests ADD COLUMN game INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE bests ADD COLUMN submitted BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE bests ADD COLUMN sealed INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE sealed_bests ADD COLUMN name TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE sealed_bests ADD COLUMN game INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE sealed_bests ADD COLUMN submitted BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE sealed_bests ADD COLUMN sealed INTEGER NOT NULL DEFAULT 1",
        "DELETE FROM bests WHERE player IN (SELECT id FROM players WHERE banned <> 0)",
        "DELETE FROM sealed_bests WHERE player IN (SELECT id FROM players WHERE banned <> 0)",
        "UPDATE bests SET name = (SELECT name FROM players WHERE id = bests.player),"
        " game = (SELECT game FROM runs WHERE id = bests.run),"
        " submitted = (SELECT submitted FROM runs WHERE id = bests.run),"
        " sealed = (SELECT CASE WHEN ticket IS NULL THEN 0 ELSE 1 END FROM runs WHERE id = bests.run)",
        "UPDATE sealed_bests SET name = (SELECT name FROM players WHERE id = sealed_bests.player),"
        " game = (SELECT game FROM runs WHERE id = sealed_bests.run),"
        " submitted = (SELECT submitted FROM runs WHERE id = sealed_bests.run)",
        // How many rows of each board hold each score: the rank above a score is a sum over
        // the scores above it, not a count of the rows (best_runs.h keeps it).
        "CREATE TABLE bests_counts (ship INTEGER NOT NULL, period_start BIGINT NOT NULL,"
        " score BIGINT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (ship, period_start, score))",
        "CREATE TABLE sealed_bests_counts (ship INTEGER NOT NULL, period_start BIGINT NOT NULL,"
        " score BIGINT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (ship, period_start, score))",
        "INSERT INTO bests_counts (ship, period_start, score, count)"
        " SELECT ship, period_start, score, COUNT(*) FROM bests GROUP BY ship, period_start, score",
        "INSERT INTO sealed_bests_counts (ship, period_start, score, count) SELECT ship,"
        " period_start, score, COUNT(*) FROM sealed_bests GROUP BY ship, period_start, score",
        // The rate limits' windows, where several servers share them (shared_limits.h).
        "CREATE TABLE rate_windows (limiter TEXT NOT NULL, window_key TEXT NOT NULL,"
        " start BIGINT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (limiter, window_key))",
    },
};

// Indexes over every accepted run, built after the migration of their version: on PostgreSQL
// concurrently, outside its transaction, so that writes go on while they are built.
struct BigIndex {
  int version;  // the schema version that brings it
  const char* name;
  const char* definition;  // what follows "ON"
};
// A player's best run of a ship, all time and in one week, open and sealed, found in one probe
// of an index (best_runs.cpp), whatever that player's run count.
const std::vector<BigIndex> BIG_INDEXES = {
    {5, "runs_best_all", "runs (player, ship, score DESC, id) WHERE status = 'accepted' AND hidden = 0"},
    {5, "runs_best_week",
     "runs (player, ship, {week}, score DESC, id) WHERE status = 'accepted' AND hidden = 0"},
    {5, "runs_sealed_best_all",
     "runs (player, ship, score DESC, id)"
     " WHERE status = 'accepted' AND hidden = 0 AND ticket IS NOT NULL"},
    {5, "runs_sealed_best_week",
     "runs (player, ship, {week}, score DESC, id)"
     " WHERE status = 'accepted' AND hidden = 0 AND ticket IS NOT NULL"},
};

std::string Spelled(std::string sql, Engine engine) {
  const auto replace = [&sql](const std::string& from, const std::string& to) {
    for (size_t at; (at = sql.find(from)) != std::string::npos;) sql.replace(at, from.size(), to);
  };
  replace("{id}", engine == Engine::Sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY");
  replace("{bytes}", engine == Engine::Sqlite ? "BLOB" : "BYTEA");
  // The Monday 00:00 UTC on or before submitted: 1970-01-01 was a Thursday, 3 days past one.
  // FoldName (names.h) in SQL, for the names there are: their characters are [A-Za-z0-9 ._-].
  replace("{fold}",
          "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(LOWER(name),"
          " ' ', ''), '-', ''), '_', ''), '.', ''), '0', 'o'), '1', 'l'), 'i', 'l'), '5', 's')");
  replace("{week}", WEEK_OF_SUBMITTED);
  return sql;
}

}  // namespace

namespace {

// The version the database has: 0 for a new one (no schema_version table yet).
int StoredVersion(Database& db) {
  const std::vector<SqlRow> rows = db.Query("SELECT version FROM schema_version");
  return rows.empty() || !rows[0][0] ? 0 : std::stoi(*rows[0][0]);
}

void CheckNotNewer(int version) {
  if (version > SCHEMA_VERSION)
    throw DatabaseError("the database has schema version " + std::to_string(version) +
                        ", newer than this board's " + std::to_string(SCHEMA_VERSION));
}

}  // namespace

namespace {

// The migration's own lock on PostgreSQL, for the session: one server migrates, the others wait
// for it, asking again every 100 ms (a statement waiting on the lock would hold a snapshot that
// a concurrent index build must wait out in turn).
constexpr int64_t MIGRATION_LOCK = 20;
// Held while the big indexes are built; a server that cannot take it leaves them to the holder.
constexpr int64_t INDEX_LOCK = 21;

bool TryLock(Database& db, int64_t key) {
  const auto rows = db.Query("SELECT pg_try_advisory_lock(?)", {key});
  return !rows.empty() && rows[0][0] && (*rows[0][0] == "t" || *rows[0][0] == "true");
}

void Unlock(Database& db, int64_t key) {
  try {
    db.Query("SELECT pg_advisory_unlock(?)", {key});
  } catch (const DatabaseError&) {
    // a connection lost takes its locks with it
  }
}

class SessionLock {
 public:
  SessionLock(Database& db, int64_t key) : db_(db), key_(key) {
    while (!TryLock(db_, key_)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~SessionLock() { Unlock(db_, key_); }
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

 private:
  Database& db_;
  int64_t key_;
};

std::string IndexStatement(const BigIndex& index, Engine engine) {
  return Spelled(std::string("CREATE INDEX ") + (engine == Engine::Postgres ? "CONCURRENTLY " : "") +
                     "IF NOT EXISTS " + index.name + " ON " + index.definition,
                 engine);
}

// The big indexes PostgreSQL holds valid now (a build that was cut off leaves an invalid one).
std::vector<std::string> ValidIndexes(Database& db) {
  std::vector<std::string> names;
  for (const SqlRow& row : db.Query("SELECT c.relname FROM pg_index i JOIN pg_class c"
                                    " ON c.oid = i.indexrelid WHERE i.indisvalid"
                                    " AND c.relnamespace = current_schema()::regnamespace"))
    if (row[0]) names.push_back(*row[0]);
  return names;
}

}  // namespace

bool IndexesMissing(Database& db) {
  if (db.Kind() != Engine::Postgres) return false;
  const std::vector<std::string> valid = ValidIndexes(db);
  for (const BigIndex& index : BIG_INDEXES)
    if (std::find(valid.begin(), valid.end(), index.name) == valid.end()) return true;
  return false;
}

// Under INDEX_LOCK: an invalid index seen by its holder is a build cut off, never one under way.
void BuildIndexes(Database& db) {
  if (db.Kind() != Engine::Postgres || !TryLock(db, INDEX_LOCK)) return;
  try {
    const std::vector<std::string> valid = ValidIndexes(db);
    for (const BigIndex& index : BIG_INDEXES) {
      if (std::find(valid.begin(), valid.end(), index.name) != valid.end()) continue;
      db.Query(std::string("DROP INDEX CONCURRENTLY IF EXISTS ") + index.name);
      db.Query(IndexStatement(index, Engine::Postgres));
    }
  } catch (const DatabaseError&) {
    Unlock(db, INDEX_LOCK);
    throw;
  }
  Unlock(db, INDEX_LOCK);
}

void Migrate(Database& db) {
  const bool postgres = db.Kind() == Engine::Postgres;
  // A current schema is only read: a start on a full disk still serves what is there.
  try {
    const int version = StoredVersion(db);
    CheckNotNewer(version);
    if (version == SCHEMA_VERSION) return;
  } catch (const DatabaseError&) {
    // no schema_version yet (or the read failed): the write transaction below tells which
  }
  std::optional<SessionLock> lock;
  if (postgres) lock.emplace(db, MIGRATION_LOCK);
  {
    Transaction transaction(db);
    db.Query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const std::vector<SqlRow> rows = db.Query("SELECT version FROM schema_version");
    const int version = StoredVersion(db);
    CheckNotNewer(version);
    for (int next = version; next < int(MIGRATIONS.size()); ++next) {
      for (const std::string& statement : MIGRATIONS[size_t(next)])
        db.Query(Spelled(statement, db.Kind()));
      // SQLite has one writer: its indexes are built in the migration's transaction.
      for (const BigIndex& index : BIG_INDEXES)
        if (!postgres && index.version == next + 1) db.Query(IndexStatement(index, Engine::Sqlite));
    }
    if (rows.empty())
      db.Query("INSERT INTO schema_version (version) VALUES (?)", {int64_t(SCHEMA_VERSION)});
    else if (version != SCHEMA_VERSION)
      db.Query("UPDATE schema_version SET version = ?", {int64_t(SCHEMA_VERSION)});
    transaction.Commit();
  }
}

}  // namespace board
