// ownership.h -- whose a run is: tickets (seeds the board issues to one player), the checks an
// upload passes before it is queued, and each accepted game's identity held by its first run.
//
// A ticket is a random seed issued to a player's token, kept with its time of issue. A session
// started on it names it, and its runs are credited to that player alone: an upload naming a
// ticket must come from its player, carry its seed, come before it expires, and agree on the keys
// of their common frames with the ticket's earlier uploads (one session per ticket). Anyone else
// re-using the replay must change the seed, and then the keys no longer reach the score.
//
// An open run (no ticket) proves only that the game is possible. Its identity (game_identity.h,
// identities.h) settles whose it is: the first run to upload a game keeps it; a later upload of the same game,
// by anyone else, is refused naming that run, and the same player sending it again gets the run
// already there. A keys digest equal to an accepted run's refuses a copy at once; the identity,
// known once the re-play has read the keys, settles the rest when the verdict is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "records/replay_file.h"
#include "storage.h"

namespace board {

constexpr int64_t DEFAULT_TICKET_SECONDS = 7 * 24 * 60 * 60;
constexpr int UNUSED_TICKETS_KEPT = 8;     // per player; a new one drops the oldest beyond
constexpr int MAX_UPLOADS_PER_TICKET = 64;  // a session's games, each its own upload
constexpr size_t MAX_UPLOAD_KEY_LENGTH = 128;

struct Ticket {
  int64_t id = 0;
  uint32_t seed = 0;
  int64_t issued = 0;
  int64_t expires = 0;
};

// A new ticket for player; the oldest unused ones beyond UNUSED_TICKETS_KEPT go.
Ticket IssueTicket(Database& db, int64_t player, int64_t now, int64_t lifetime);

struct UploadCheck {
  int status = 0;                // 0: queue the new claims; else the answer's status
  std::string error;             // of a refusal
  std::vector<RunClaim> fresh;   // the claims not already on the board
  std::vector<int64_t> existing;  // the player's runs of the other claims, by claim
  std::vector<int> existingGames;
};

// The checks of an upload of claims by player, in one transaction with its insertion (the caller's).
UploadCheck CheckOwnership(Database& db, int64_t player, const Replay& replay,
                           const std::vector<RunClaim>& claims, int64_t now, int64_t lifetime);

// The Idempotency-Key header's value: 1 to MAX_UPLOAD_KEY_LENGTH printable ASCII characters
// without spaces. False for anything else.
bool GoodUploadKey(const std::string& key);

// The answer already given to player for key: status and body; nullopt when there is none. A
// key being answered now gives status 0.
struct KeptAnswer {
  int status = 0;
  std::string body;
};
std::optional<KeptAnswer> ReserveUploadKey(Database& db, int64_t player, const std::string& key,
                                           int64_t now);
void KeepUploadAnswer(Database& db, int64_t player, const std::string& key, int status,
                      const std::string& body);
void ReleaseUploadKey(Database& db, int64_t player, const std::string& key);

}  // namespace board
