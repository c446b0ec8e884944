// storage.h -- what the board keeps: players, uploads (the verification jobs) and their runs.
//
// An upload is one replay file as it came; each finished game in it is a run. Uploads are the
// jobs: pending until one server claims it (claimed_by, claimed_at), re-plays it once and writes
// the verdict of every run in one transaction. Claims are timed on the database's clock and kept
// fresh by their server while it verifies; a claim not renewed for its lease is taken again, so
// a server that died loses no job; a verdict is written only by the claim that still holds it.
// A verification the server itself failed puts the upload back, to be tried again after a
// back-off; after its last try it is failed (never rejected): the runs' status says so.
// Claims go round the players: the next upload is the oldest of the player served longest ago,
// so one player's backlog never holds another's run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database.h"

namespace board {

struct RunClaim {
  int game = 0;  // 1-based number in the replay
  int ship = 1;
  int score = 0;
  int frames = 0;
  int lastFrame = 0;       // the game's last frame in the session
  std::string keysDigest;  // game_identity.h
};

struct RunRecord {
  int64_t id = 0;
  int64_t player = 0;
  std::string name;
  int game = 0;
  int ship = 0;
  std::optional<int64_t> score;  // the re-play's, once verified
  int64_t claimed = 0;
  int frames = 0;
  std::string status;  // pending, accepted, rejected, failed (the server could not verify it)
  std::string reason;
  int64_t submitted = 0;  // seconds since 1970, UTC
  std::optional<int64_t> verified;
  bool hidden = false;
  int64_t ticket = 0;     // the sealed session's ticket; 0: an open run
  std::string identity;   // once accepted (verify/game_identity.h)
};

struct BoardEntry {
  int64_t rank = 0;
  std::string name;
  int64_t score = 0;
  int64_t run = 0;
  int game = 0;
  int64_t date = 0;
  bool sealed = false;
};

struct ClaimedUpload {
  int64_t upload = 0;
  std::string replay;
  std::vector<int64_t> runs;
  std::vector<int> games;  // of each run
  int attempts = 0;        // tries made before this one
};

// What waits for verification from one player or address.
struct QueueShare {
  int64_t uploads = 0;
  int64_t frames = 0;
};

// How much of the queue one player and one address may hold.
struct QueueCaps {
  int64_t uploads = 0;
  int64_t frames = 0;
  // Pending uploads in all: past it, only a player with nothing waiting is taken, so that a full
  // queue never shuts out a newcomer (who then waits only for the player's turn).
  int64_t total = 0;
};

// Why an upload was not queued: 429 for a player's or address's share, 503 for a full queue.
struct QueueRefusal {
  int status = 0;
  std::string message;
};

// An upload as it is queued: whose, from where (IPv6 by its /64), and the frames its re-play
// costs (up to its last claimed game's end).
struct NewUpload {
  int64_t player = 0;
  std::string address;
  std::string replay;
  int64_t frames = 0;
  std::vector<RunClaim> runs;
  int64_t ticket = 0;  // a sealed session's; 0: an open one
};

struct RunVerdict {
  int64_t run = 0;
  bool accepted = false;
  std::optional<int64_t> score;
  std::string reason;
  std::string identity;  // of an accepted game
};

struct TokenOwner {
  int64_t player = 0;
  std::string name;
  std::string tokenHash;
  bool banned = false;
};

// How a pool of connections has served: takes that found none free, and how long they waited.
struct PoolWaits {
  uint64_t waits = 0;
  double seconds = 0;
  int size = 0;
  int open = 0;
  int busy = 0;
};

class Storage {
 public:
  // Opens connections lazily up to connections at once, and up to reads.connections more for
  // the pages' reads alone, each statement of theirs cut off after reads.timeoutMs: no read can
  // hold a connection that uploads or verdicts wait for. Applies the migrations at once, then
  // cuts off the other statements after statementTimeoutMs (0: never).
  struct ReadBudget {
    int connections = 4;
    int timeoutMs = 2000;
  };
  Storage(std::string url, int connections, ReadBudget reads, int statementTimeoutMs = 0);
  // Waits for the indexes being built (schema.h's BuildIndexes), if any.
  ~Storage();

  Engine Kind() const { return engine_; }

  // Throws UniqueViolation when the name (its key or its look-alike fold) or the token hash is
  // taken.
  int64_t AddPlayer(const std::string& name, const std::string& nameKey,
                    const std::string& nameFold, const std::string& tokenHash, int64_t now);
  std::optional<TokenOwner> PlayerByTokenHash(const std::string& tokenHash);

  // Looks at the upload in its transaction before it is counted and added: false (a refusal, or
  // nothing new) adds nothing; it may drop runs already on the board (ownership.h).
  using UploadCheck = std::function<bool(Database& db, NewUpload& upload)>;
  // The upload and its runs in one transaction; the ids of the runs. Empty, with refusal set,
  // when its player or its address would hold more of the queue than caps allow; empty with no
  // refusal when check stopped it.
  std::vector<int64_t> AddUpload(const NewUpload& upload, const QueueCaps& caps, int64_t now,
                                 QueueRefusal& refusal, const UploadCheck& check = nullptr);
  // One operation of another file's on a connection of the pool (ownership.h's).
  void With(const std::function<void(Database&)>& operation);
  // A --sealed-only board ranks sealed runs alone.
  void RankSealedOnly(bool sealedOnly) { sealedOnly_ = sealedOnly; }
  int64_t PendingUploads();

  // The next job, claimed for server: a pending upload unclaimed, or whose claim was not renewed
  // for leaseSeconds by the database's clock.
  std::optional<ClaimedUpload> ClaimUpload(const std::string& server, int64_t leaseSeconds);
  // Renews server's claims of these uploads, on a connection of its own (a busy pool never lets
  // a lease lapse). Only the uploads named: a claim whose commit was lost with its connection,
  // which the server does not know it holds, lapses. The number renewed.
  int64_t RenewClaims(const std::string& server, const std::vector<int64_t>& uploads);
  // False when the claim was lost (taken over after its lease): nothing is written then.
  bool RecordVerdicts(int64_t upload, const std::string& server,
                      const std::vector<RunVerdict>& verdicts, int64_t now);
  // The server failed this try: the upload is pending again, delaySeconds from now by the
  // database's clock.
  bool RetryLater(int64_t upload, const std::string& server, const std::string& failure,
                  int64_t delaySeconds);
  // The server failed its last try: the upload and its runs are failed, with the reason.
  bool RecordFailure(int64_t upload, const std::string& server, const std::string& failure,
                     int64_t now);
  // The embedded engine has one server: claims left by an earlier process are free again.
  void ReleaseAllClaims();

  // Deletes the uploads whose every run was rejected before cutoff, with their runs (what the
  // board keeps of a rejection is kept only so long). The number deleted.
  int64_t DeleteRejectedBefore(int64_t cutoff);

  std::optional<RunRecord> Run(int64_t id);
  std::optional<std::string> RunReplay(int64_t id);
  // Best shown run per player for all time (from 0) or the week from starts (its Monday 00:00
  // UTC), ranked, ties to the earlier run; around: the entries near that player's (limit of
  // them), else the top limit. Read from the bests rows the verdicts and moderation keep.
  std::vector<BoardEntry> Board(int ship, int64_t from, int limit, std::optional<int64_t> around);

  bool SetRunHidden(int64_t run, bool hidden);
  bool SetPlayerBanned(const std::string& nameKey, bool banned);

  // The writers' pool (uploads, verdicts, claims) and the reads'.
  PoolWaits WriterWaits();
  PoolWaits ReaderWaits();

 private:
  class Lease;
  // Connections of one budget: the writers' or the reads'.
  struct Pool {
    int capacity = 0;
    int open = 0;
    int timeoutMs = 0;  // each statement's, 0: none
    PoolWaits waits;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Database>> idle;
  };
  std::unique_ptr<Database> Take(Pool& pool);
  void Give(Pool& pool, std::unique_ptr<Database> db);
  std::unique_ptr<Database> Open(int timeoutMs);
  PoolWaits Waits(Pool& pool);

  std::string url_;
  Engine engine_;
  std::mutex mutex_;
  Pool writes_;
  Pool reads_;
  // PostgreSQL: the indexes over every accepted run, built on a connection of its own while the
  // server serves.
  std::thread indexes_;
  std::mutex renewMutex_;
  std::unique_ptr<Database> renewer_;  // RenewClaims' own connection
  bool sealedOnly_ = false;
};

}  // namespace board
