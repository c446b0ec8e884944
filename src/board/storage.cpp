// storage.cpp -- the board's queries, written once for both engines, over a pool of connections.
#include "storage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "best_runs.h"
#include "identities.h"
#include "schema.h"

namespace board {

namespace {

// Keeps players, uploads, runs and best scores, and hands uploads to the verification servers.
// Operations lease a connection from the write or the read pool and put changes that belong
// together in a Transaction. An upload enters through AddUpload, is taken by ClaimUpload, held by
// RenewClaims, and leaves through RecordVerdicts or RecordFailure, or goes back to wait through
// RetryLater. Those last three act only while the named server still holds the claim. Best scores
// are refreshed in the same transaction as the verdict, hiding or ban that affects them, and Board
// reads its pages from them.
int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

std::optional<int64_t> MaybeNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::stoll(*text);
}

// The board walks bests in rank order (its bests_by_rank index) from the player's own row, back
// and forth: a page costs its own rows and, with around, a count of the index's range above that
// player's: never an offset, never a ranking of every row, never a run or a player read.
std::string BoardTable(bool sealedOnly) { return sealedOnly ? "sealed_bests" : "bests"; }
// Board binds the ship and then the period's start to these two placeholders, ahead of the values
// for any condition it appends.
constexpr char IN_BOARD[] = " WHERE ship = ? AND period_start = ?";
// The entry lambda in Board reads these columns by position, so the order here and there must
// match.
constexpr char ENTRY[] = "SELECT name, score, run, game, submitted, sealed";

// Storage::Run reads these columns by index; one inserted in the middle would shift all that
// follow it.
constexpr char RUN_SQL[] =
    "SELECT r.id, r.player, p.name, r.game, r.ship, r.score, r.claimed, r.frames, r.status,"
    " r.reason, r.submitted, r.verified, r.hidden, r.ticket, r.identity"
    " FROM runs r JOIN players p ON p.id = r.player WHERE r.id = ?";

}  // namespace

// A connection taken from a pool for one operation, given back at the end of it (or dropped,
// when the operation failed on it, so a broken connection is not reused). A read's comes from
// the reads' own budget.
class Storage::Lease {
 public:
  explicit Lease(Storage& storage, bool read = false)
      : storage_(storage), pool_(read ? storage.reads_ : storage.writes_), db_(storage.Take(pool_)) {}
  ~Lease() {
    // Any exception passing through counts as a failure of the connection, a UniqueViolation
    // included. Giving back null frees the slot, and a later Take opens a new connection in it.
    if (std::uncaught_exceptions() == 0)
      storage_.Give(pool_, std::move(db_));
    else
      storage_.Give(pool_, nullptr);
  }
  Database& operator*() { return *db_; }
  Database* operator->() { return db_.get(); }

 private:
  Storage& storage_;
  Pool& pool_;
  // Declared after pool_ because its initializer takes the connection from pool_, and members are
  // initialized in the order of their declaration.
  std::unique_ptr<Database> db_;
};

// Opens one connection at once, so a database that cannot be opened or migrated shows as an
// exception here. That connection reports the engine, runs the migration and then becomes the
// first idle one of the write pool.
Storage::Storage(std::string url, int connections, ReadBudget reads, int statementTimeoutMs)
    : url_(std::move(url)) {
  writes_.capacity = connections;
  writes_.timeoutMs = statementTimeoutMs;
  reads_.capacity = reads.connections;
  reads_.timeoutMs = reads.timeoutMs;
  std::unique_ptr<Database> first = OpenDatabase(url_);
  engine_ = first->Kind();
  if (first->ReadOnly()) {
    // The only connection there may be: the reads share it.
    writes_.capacity = 1;
    reads_.capacity = 0;
    fprintf(stderr, "varnox-board: the disk is full: the board is read-only until it restarts\n");
  }
  Migrate(*first);
  // The indexes are built on a connection outside both pools, so the start does not wait for them
  // and no slot is used up. The destructor joins this thread and so waits for a running build. The
  // error is caught inside because an exception leaving a thread would end the process.
  if (IndexesMissing(*first))
    indexes_ = std::thread([this] {
      try {
        BuildIndexes(*OpenDatabase(url_));
      } catch (const DatabaseError& error) {
        fprintf(stderr, "varnox-board: building the indexes (tried again at the next start): %s\n",
                error.what());
      }
    });
  // Set only after Migrate, so that the statement timeout cannot cut a migration short.
  if (writes_.timeoutMs > 0) first->LimitStatements(writes_.timeoutMs);
  // Open counts idle and leased connections together, so the first one counts from the start.
  writes_.open = 1;
  writes_.idle.push_back(std::move(first));
}

Storage::~Storage() {
  if (indexes_.joinable()) indexes_.join();
}

// Hands out an idle connection if there is one, opens a new one while the pool is below its
// capacity, and otherwise waits, without a time limit, until Give frees one.
std::unique_ptr<Database> Storage::Take(Pool& wanted) {
  std::unique_lock lock(mutex_);
  // A pool with capacity 0 stands for the write pool. Give makes the same choice, so a connection
  // goes back to where it was counted; the capacities therefore must not change once leases are
  // out.
  Pool& pool = wanted.capacity > 0 ? wanted : writes_;
  if (pool.idle.empty() && pool.open >= pool.capacity) {
    const auto start = std::chrono::steady_clock::now();
    // The condition is tested again at each wake-up, since another thread may have taken the freed
    // connection first.
    pool.freed.wait(lock, [&pool] { return !pool.idle.empty() || pool.open < pool.capacity; });
    ++pool.waits.waits;
    pool.waits.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ++pool.waits.busy;
  if (!pool.idle.empty()) {
    std::unique_ptr<Database> db = std::move(pool.idle.back());
    pool.idle.pop_back();
    return db;
  }
  // The slot is reserved under the lock and the connection opened outside it, so a slow connect
  // holds up nobody else and the capacity still holds. With capacity 8 and 7 open, the first of
  // two callers raises open to 8 and the second waits.
  ++pool.open;
  lock.unlock();
  try {
    return Open(pool.timeoutMs);
  } catch (...) {
    // Takes back both the reserved slot and the busy count, and wakes a waiter that may try in its
    // turn.
    Give(pool, nullptr);
    throw;
  }
}

void Storage::Give(Pool& given, std::unique_ptr<Database> db) {
  Pool& pool = given.capacity > 0 ? given : writes_;
  {
    std::lock_guard lock(mutex_);
    --pool.waits.busy;
    if (db)
      pool.idle.push_back(std::move(db));
    else
      --pool.open;
  }
  // A dropped connection wakes a waiter too, because its slot now allows a new one to be opened.
  pool.freed.notify_one();
}

std::unique_ptr<Database> Storage::Open(int timeoutMs) {
  std::unique_ptr<Database> db = OpenDatabase(url_);
  if (timeoutMs > 0) db->LimitStatements(timeoutMs);
  return db;
}

// Looks at the pool as given, without the detour for capacity 0: reads that share the write pool
// show up in the writers' figures.
PoolWaits Storage::Waits(Pool& pool) {
  std::lock_guard lock(mutex_);
  PoolWaits waits = pool.waits;
  waits.size = pool.capacity;
  waits.open = pool.open;
  return waits;
}

PoolWaits Storage::WriterWaits() { return Waits(writes_); }
PoolWaits Storage::ReaderWaits() { return Waits(reads_); }

int64_t Storage::AddPlayer(const std::string& name, const std::string& nameKey,
                           const std::string& nameFold, const std::string& tokenHash, int64_t now) {
  Lease db(*this);
  const auto rows = db->Query(
      "INSERT INTO players (name, name_key, name_fold, token_hash, created) VALUES (?, ?, ?, ?, ?)"
      " RETURNING id",
      {name, nameKey, nameFold, tokenHash, now});
  return Number(rows.at(0).at(0));
}

// A banned player is returned as well, with the flag set, so turning one away is left to the
// caller.
std::optional<TokenOwner> Storage::PlayerByTokenHash(const std::string& tokenHash) {
  Lease db(*this);
  const auto rows =
      db->Query("SELECT id, name, token_hash, banned FROM players WHERE token_hash = ?", {tokenHash});
  if (rows.empty()) return std::nullopt;
  return TokenOwner{Number(rows[0][0]), rows[0][1].value_or(""), rows[0][2].value_or(""),
                    Number(rows[0][3]) != 0};
}

// Returns the ids of the new runs in the order of upload.runs. An empty result means that nothing
// was queued; refusal is set here only when a queue limit was the cause, not when check turned the
// upload away.
std::vector<int64_t> Storage::AddUpload(const NewUpload& given, const QueueCaps& caps,
                                        int64_t now, QueueRefusal& refusal, const UploadCheck& check) {
  Lease db(*this);
  Transaction transaction(*db);
  LockPlayer(*db, given.player);  // one player's uploads are counted and added one at a time
  NewUpload upload = given;
  if (check && (!check(*db, upload) || upload.runs.empty())) {
    // Committed although no upload is stored, so that anything check wrote through this connection
    // is kept.
    transaction.Commit();
    return {};
  }
  // The column name is pasted into the SQL, so it must be a literal from this method; only the
  // value is bound.
  const auto share = [&](const char* column, const SqlValue& value) {
    const auto rows = db->Query(std::string("SELECT COUNT(*), COALESCE(SUM(frames), 0) FROM uploads"
                                            " WHERE status = 'pending' AND ") + column + " = ?",
                                {value});
    return QueueShare{Number(rows.at(0).at(0)), Number(rows.at(0).at(1))};
  };
  const auto over = [&](const QueueShare& held, const char* whose) {
    // The new upload is counted in, and reaching a cap exactly is allowed. With caps.uploads at 3,
    // a player holding 2 gets in and one holding 3 is refused.
    const char* what = held.uploads + 1 > caps.uploads            ? "uploads"
                       : held.frames + upload.frames > caps.frames ? "frames"
                                                                   : nullptr;
    if (what)
      refusal = {429, std::string(whose) + " has " +
                          std::to_string(what[0] == 'u' ? held.uploads : held.frames) + " " + what +
                          " waiting for verification already; try again once they are verified"};
    return what != nullptr;
  };
  const QueueShare player = share("player", upload.player);
  // Uploads without an address skip the second check, or they would all share one quota.
  if (over(player, "this player") ||
      (!upload.address.empty() && over(share("address", upload.address), "this address")))
    return {};
  // A full queue turns away only players who already have an upload waiting. A player with none
  // still gets in, so the queue can grow past caps.total.
  if (player.uploads > 0 &&
      Number(db->Query("SELECT COUNT(*) FROM uploads WHERE status = 'pending'").at(0).at(0)) >=
          caps.total) {
    refusal = {503, "the verification queue is full; try again later"};
    return {};
  }
  // A ticket of 0 or less is stored as NULL, which Run reads back as 0.
  SqlValue sealed = nullptr;
  if (upload.ticket > 0) sealed = upload.ticket;
  const auto row = db->Query(
      "INSERT INTO uploads (player, replay, submitted, address, frames, ticket)"
      " VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
      {upload.player, Blob{upload.replay}, now, upload.address, upload.frames, sealed});
  const int64_t uploadId = Number(row.at(0).at(0));
  std::vector<int64_t> ids;
  for (const RunClaim& run : upload.runs) {
    const auto added = db->Query(
        "INSERT INTO runs (upload, game, player, ship, claimed, frames, submitted, ticket,"
        " last_frame, keys_digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {uploadId, int64_t(run.game), upload.player, int64_t(run.ship), int64_t(run.score),
         int64_t(run.frames), now, sealed, int64_t(run.lastFrame), run.keysDigest});
    ids.push_back(Number(added.at(0).at(0)));
  }
  transaction.Commit();
  return ids;
}

// Starts no transaction of its own, so an operation whose statements must succeed together has to
// open one. An exception from it reaches the caller and drops the connection.
void Storage::With(const std::function<void(Database&)>& operation) {
  Lease db(*this);
  operation(*db);
}

int64_t Storage::PendingUploads() {
  Lease db(*this);
  return Number(db->Query("SELECT COUNT(*) FROM uploads WHERE status = 'pending'").at(0).at(0));
}

// Takes the oldest waiting upload of the player whose last turn is furthest back, so one player
// with many uploads does not hold up the rest. A claim not renewed in time is open to others: with
// leaseSeconds 60, one made at 1000 can be taken over from 1061 on.
std::optional<ClaimedUpload> Storage::ClaimUpload(const std::string& server, int64_t leaseSeconds) {
  Lease db(*this);
  ClaimedUpload job;
  {
    Transaction transaction(*db);
    // Claims are stamped and judged by the database's clock, so servers whose own clocks differ
    // agree on when one has run out.
    const std::string now = db->NowSql();
    // On PostgreSQL a row that another server is just claiming is passed over instead of waited
    // for, and only the upload's row is locked. SQLite allows one writer at a time and needs no
    // such clause.
    const std::string skipLocked = engine_ == Engine::Postgres ? " FOR UPDATE OF u SKIP LOCKED" : "";
    const auto rows = db->Query(
        "SELECT u.id, u.attempts, u.player FROM uploads u JOIN players p ON p.id = u.player"
        " WHERE u.status = 'pending' AND u.retry_at <= " + now +
        " AND (u.claimed_at IS NULL OR u.claimed_at < " + now + " - ?)"
        " ORDER BY p.last_claim, u.id LIMIT 1" + skipLocked,
        {leaseSeconds});
    if (rows.empty()) return std::nullopt;
    job.upload = Number(rows[0][0]);
    job.attempts = int(Number(rows[0][1]));
    db->Query("UPDATE uploads SET claimed_by = ?, claimed_at = " + now + " WHERE id = ?",
              {server, job.upload});
    // last_claim is a turn number, not a time: the player served moves behind the others. With
    // players at 3, 5 and 7, the one at 3 is picked and goes to 8.
    db->Query("UPDATE players SET last_claim = (SELECT COALESCE(MAX(last_claim), 0) + 1 FROM players)"
              " WHERE id = ?",
              {Number(rows[0][2])});
    transaction.Commit();
  }
  // Read after the commit, so that no row stays locked while the replay is loaded.
  job.replay = db->QueryBytes("SELECT replay FROM uploads WHERE id = ?", {job.upload}).value_or("");
  for (const SqlRow& row :
       db->Query("SELECT id, game FROM runs WHERE upload = ? ORDER BY id", {job.upload})) {
    // runs and games are filled in step: the same index in both means the same run.
    job.runs.push_back(Number(row[0]));
    job.games.push_back(int(Number(row[1])));
  }
  return job;
}

// Returns how many claims were extended. Fewer than were asked for means that some uploads are
// finished or no longer claimed by this server.
int64_t Storage::RenewClaims(const std::string& server, const std::vector<int64_t>& uploads) {
  if (uploads.empty()) return 0;
  std::vector<SqlValue> values(uploads.size() + 1);
  values[0] = server;
  std::string ids;
  for (size_t i = 0; i < uploads.size(); ++i) {
    // Three uploads give "?, ?, ?". Their values start at index 1 because the server's name is
    // bound first.
    ids += i == 0 ? "?" : ", ?";
    values[i + 1] = uploads[i];
  }
  // Renewals have a connection of their own, so they do not queue behind busy leases while claims
  // run out. The mutex keeps that one connection to one thread at a time.
  std::lock_guard lock(renewMutex_);
  try {
    if (!renewer_) renewer_ = Open(writes_.timeoutMs);
    return int64_t(renewer_
                       ->Query(std::string("UPDATE uploads SET claimed_at = ") + renewer_->NowSql() +
                                   " WHERE status = 'pending' AND claimed_by = ? AND id IN (" + ids +
                                   ") RETURNING id",
                               values)
                       .size());
  } catch (const DatabaseError&) {
    renewer_.reset();  // opened again at the next renewal
    throw;
  }
}

// Returns false and records no verdict when the upload is gone, is no longer pending or is claimed
// by another server, so a late answer cannot overwrite a newer one.
bool Storage::RecordVerdicts(int64_t upload, const std::string& server,
                             const std::vector<RunVerdict>& verdicts, int64_t now) {
  Lease db(*this);
  Transaction transaction(*db);
  const auto owner = db->Query("SELECT player FROM uploads WHERE id = ?", {upload});
  if (owner.empty()) return false;
  // AddUpload, SetRunHidden and SetPlayerBanned take this lock too, so changes to one player's
  // runs and bests follow one another.
  LockPlayer(*db, Number(owner[0][0]));
  // The test and the change are one statement: if the same verdicts are reported twice, only the
  // first report gets a row back.
  const auto held = db->Query(
      "UPDATE uploads SET status = 'done' WHERE id = ? AND claimed_by = ? AND status = 'pending'"
      " RETURNING id",
      {upload, server});
  if (held.empty()) return false;
  const bool recheck =
      Number(db->Query("SELECT recheck FROM uploads WHERE id = ?", {upload}).at(0).at(0)) != 0;
  for (RunVerdict verdict : verdicts) {
    // A recheck passes the verdict to RecheckIdentity alone and skips the update below, which
    // would replace the stored score and verification time.
    if (recheck) {
      RecheckIdentity(*db, verdict.run, verdict.accepted, verdict.identity);
      continue;
    }
    // A text returned by HoldIdentity turns the accepted run into a rejected one, with that text
    // as its reason.
    if (verdict.accepted && !verdict.identity.empty())
      if (std::optional<std::string> taken = HoldIdentity(*db, verdict.run, verdict.identity, false)) {
        verdict.accepted = false;
        verdict.reason = *taken;
      }
    SqlValue score = nullptr;
    if (verdict.score) score = *verdict.score;
    db->Query(
        "UPDATE runs SET status = ?, score = ?, reason = ?, verified = ? WHERE id = ? AND upload = ?",
        {std::string(verdict.accepted ? "accepted" : "rejected"), score, verdict.reason, now,
         verdict.run, upload});
  }
  // Runs once all verdicts are written, and once per ship instead of once per run: three accepted
  // runs with one ship and submission time need a single refresh.
  for (const SqlRow& row : db->Query("SELECT DISTINCT player, ship, submitted FROM runs"
                                     " WHERE upload = ? AND status = 'accepted' ORDER BY ship",
                                     {upload}))
    RefreshBests(*db, Number(row[0]), int(Number(row[1])), Number(row[2]));
  transaction.Commit();
  return true;
}

// Gives up the claim and puts off the next try: with a delay of 30 at database time 1000,
// ClaimUpload sees the upload again from 1030. Attempts are counted here and in RecordFailure, not
// when claiming, so a claim that merely runs out adds none.
bool Storage::RetryLater(int64_t upload, const std::string& server, const std::string& failure,
                         int64_t delaySeconds) {
  Lease db(*this);
  return !db->Query(std::string("UPDATE uploads SET attempts = attempts + 1, failure = ?, retry_at = ") +
                        db->NowSql() + " + ?, claimed_by = NULL, claimed_at = NULL"
                    " WHERE id = ? AND claimed_by = ? AND status = 'pending' RETURNING id",
                    {failure, delaySeconds, upload, server})
              .empty();
}

// Ends the tries for good, since ClaimUpload looks only at pending uploads. Returns false when the
// server no longer holds the claim.
bool Storage::RecordFailure(int64_t upload, const std::string& server, const std::string& failure,
                            int64_t now) {
  Lease db(*this);
  Transaction transaction(*db);
  const auto held = db->Query(
      "UPDATE uploads SET status = 'failed', attempts = attempts + 1, failure = ?"
      " WHERE id = ? AND claimed_by = ? AND status = 'pending' RETURNING id",
      {failure, upload, server});
  if (held.empty()) return false;
  // Pending runs only: a stored run re-played for its identity (recheck) keeps its verdict.
  db->Query("UPDATE runs SET status = 'failed', reason = ?, verified = ?"
            " WHERE upload = ? AND status = 'pending'",
            {"the board could not verify this run (its own failure, not the run's): " + failure,
             now, upload});
  transaction.Commit();
  return true;
}

// Clears the claims of every server, so it must not run while another one is verifying on the same
// database.
void Storage::ReleaseAllClaims() {
  Lease db(*this);
  // Read first: a start with nothing to release writes nothing (a full disk still serves).
  if (db->Query("SELECT id FROM uploads WHERE status = 'pending' AND claimed_by IS NOT NULL"
                " LIMIT 1").empty())
    return;
  db->Query("UPDATE uploads SET claimed_by = NULL, claimed_at = NULL WHERE status = 'pending'");
}

// Deletes at most 1000 uploads in a call and returns their number; a result of 1000 may mean that
// more are left.
int64_t Storage::DeleteRejectedBefore(int64_t cutoff) {
  Lease db(*this);
  // Read first: with nothing old enough, nothing is written.
  constexpr char OLD_REJECTED[] =
      "SELECT u.id FROM uploads u WHERE u.status = 'done' AND NOT EXISTS (SELECT 1 FROM runs r"
      " WHERE r.upload = u.id AND (r.status <> 'rejected' OR r.verified IS NULL OR r.verified >= ?))"
      " LIMIT 1000";
  // A single run that is not rejected, or was verified at or after the cutoff, keeps the whole
  // upload. With a cutoff of 500, runs rejected at 400 and 499 let it go, and one rejected at 500
  // holds it.
  const auto old = db->Query(OLD_REJECTED, {cutoff});
  for (const SqlRow& row : old) {
    // Each upload has its own transaction, so those already deleted stay deleted if a later one
    // fails.
    Transaction transaction(*db);
    db->Query("DELETE FROM runs WHERE upload = ?", {Number(row[0])});
    db->Query("DELETE FROM uploads WHERE id = ?", {Number(row[0])});
    transaction.Commit();
  }
  return int64_t(old.size());
}

std::optional<RunRecord> Storage::Run(int64_t id) {
  Lease db(*this, true);
  const auto rows = db->Query(RUN_SQL, {id});
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows[0];
  RunRecord run;
  run.id = Number(row[0]);
  run.player = Number(row[1]);
  run.name = row[2].value_or("");
  run.game = int(Number(row[3]));
  run.ship = int(Number(row[4]));
  // Stays empty when no score is stored, which Number would turn into a real-looking 0.
  run.score = MaybeNumber(row[5]);
  run.claimed = Number(row[6]);
  run.frames = int(Number(row[7]));
  run.status = row[8].value_or("");
  run.reason = row[9].value_or("");
  run.submitted = Number(row[10]);
  run.verified = MaybeNumber(row[11]);
  run.hidden = Number(row[12]) != 0;
  run.ticket = Number(row[13]);
  run.identity = row[14].value_or("");
  return run;
}

std::optional<std::string> Storage::RunReplay(int64_t id) {
  Lease db(*this, true);
  return db->QueryBytes(
      "SELECT u.replay FROM uploads u JOIN runs r ON r.upload = u.id WHERE r.id = ?", {id});
}

// Without around, or when that player has no entry here, returns the top of the board. Otherwise
// returns a page of up to limit rows with the player's own among them, and ranks that count from
// the top of the whole board.
std::vector<BoardEntry> Storage::Board(int ship, int64_t from, int limit,
                                       std::optional<int64_t> around) {
  Lease db(*this, true);
  const std::vector<SqlValue> values = {int64_t(ship), from};
  const std::string bests = " FROM " + BoardTable(sealedOnly_) + IN_BOARD;
  const std::string counts = " FROM " + BoardTable(sealedOnly_) + "_counts" + IN_BOARD;
  const auto with = [&values](std::vector<SqlValue> more) {
    more.insert(more.begin(), values.begin(), values.end());
    return more;
  };
  const auto entry = [](const SqlRow& row, int64_t rank) {
    return BoardEntry{rank, row[0].value_or(""), Number(row[1]), Number(row[2]),
                      int(Number(row[3])), Number(row[4]), Number(row[5]) != 0};
  };
  std::vector<BoardEntry> entries;
  std::optional<SqlRow> own;
  if (around) {
    const auto rows = db->Query("SELECT score, run" + bests + " AND player = ?", with({*around}));
    if (!rows.empty()) own = rows[0];
  }
  if (!own) {
    for (const SqlRow& row : db->Query(ENTRY + bests + " ORDER BY score DESC, run LIMIT ?",
                                       with({int64_t(limit)})))
      entries.push_back(entry(row, int64_t(entries.size()) + 1));
    return entries;
  }
  // Rows above: a higher score (a sum over the scores above, from the counts kept of each), or
  // the same one from an earlier run (a range of the index). Each page is one walk from the
  // player's row (the bound on score keeps it so).
  const int64_t score = Number((*own)[0]), run = Number((*own)[1]);
  const int64_t above =
      Number(db->Query("SELECT COALESCE(SUM(count), 0)" + counts + " AND score > ?", with({score}))
                 .at(0).at(0)) +
      Number(db->Query("SELECT COUNT(*)" + bests + " AND score = ? AND run < ?", with({score, run}))
                 .at(0).at(0));
  // With a limit of 10 and 40 rows above, 5 go before the player and the page starts at rank 36.
  // With only 2 above, those 2 are followed by 8 rows, the player's own included.
  const int64_t before = std::min<int64_t>(above, limit / 2);
  // Walks upwards from the player's row, so that LIMIT keeps the nearest rows. They arrive lowest
  // first and are reversed to match the board's order.
  auto higher = db->Query(ENTRY + bests + " AND score >= ? AND (score > ? OR run < ?)"
                                          " ORDER BY score, run DESC LIMIT ?",
                          with({score, score, run, before}));
  std::reverse(higher.begin(), higher.end());
  // The player's own row is matched by run >= ? and comes first in this half.
  auto lower = db->Query(ENTRY + bests + " AND score <= ? AND (score < ? OR run >= ?)"
                                               " ORDER BY score DESC, run LIMIT ?",
                               with({score, score, run, int64_t(limit) - before}));
  for (const auto* part : {&higher, &lower})
    for (const SqlRow& row : *part)
      entries.push_back(entry(row, above - before + int64_t(entries.size()) + 1));
  return entries;
}

// Returns false for an unknown run. The flag and the refreshed bests are committed together, so
// the board does not show one without the other.
bool Storage::SetRunHidden(int64_t run, bool hidden) {
  Lease db(*this);
  Transaction transaction(*db);
  const auto rows = db->Query("SELECT player, ship, submitted FROM runs WHERE id = ?", {run});
  if (rows.empty()) return false;
  const int64_t player = Number(rows[0][0]);
  LockPlayer(*db, player);
  db->Query("UPDATE runs SET hidden = ? WHERE id = ?", {int64_t(hidden ? 1 : 0), run});
  RefreshBests(*db, player, int(Number(rows[0][1])), Number(rows[0][2]));
  transaction.Commit();
  return true;
}

bool Storage::SetPlayerBanned(const std::string& nameKey, bool banned) {
  Lease db(*this);
  Transaction transaction(*db);
  const auto rows = db->Query("SELECT id FROM players WHERE name_key = ?", {nameKey});
  if (rows.empty()) return false;
  const int64_t player = Number(rows[0][0]);
  LockPlayer(*db, player);
  db->Query("UPDATE players SET banned = ? WHERE id = ?", {int64_t(banned ? 1 : 0), player});
  // A ban touches every board the player is on, so this refresh takes no single ship or period,
  // unlike the one in SetRunHidden.
  RefreshPlayersBests(*db, player);  // a banned player has no place on a board
  transaction.Commit();
  return true;
}

}  // namespace board
