// ownership.cpp -- tickets, the checks before an upload is queued, identities and upload keys.
#include "ownership.h"

#include <sys/random.h>

#include <algorithm>
#include <stdexcept>

#include "best_runs.h"
#include "identities.h"
#include "verify/game_identity.h"

namespace board {

namespace {

int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

// A reservation of an upload key that no answer followed within this long was left by a server
// that stopped mid-request: it is free again.
constexpr int64_t UPLOAD_KEY_STALE_SECONDS = 120;

// A short or failed read throws, so no ticket is issued with a seed of zero or one only partly
// random.
uint32_t RandomSeed() {
  uint32_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) != ssize_t(sizeof seed))
    throw std::runtime_error("no random source for a ticket's seed");
  return seed;
}

// On Postgres the row read stays locked until the transaction ends; other engines get no suffix.
std::string ForUpdate(Database& db) { return db.Kind() == Engine::Postgres ? " FOR UPDATE" : ""; }

// Only the status and error are filled in; the lists of runs stay empty.
UploadCheck Refused(int status, std::string error) {
  UploadCheck check;
  check.status = status;
  check.error = std::move(error);
  return check;
}

// The last frame of the replay's last claimed game.
int LastClaimedFrame(const std::vector<RunClaim>& claims) {
  // With no claims the result is 0.
  int last = 0;
  for (const RunClaim& claim : claims) last = std::max(last, claim.lastFrame);
  return last;
}

// The ticket's checks: its player's, its seed, in time, and one session: every earlier upload
// on it holds the same keys in the frames both reach.
std::optional<UploadCheck> CheckTicket(Database& db, int64_t player, const Replay& replay,
                                       const std::vector<RunClaim>& claims, int64_t now,
                                       int64_t lifetime) {
  // The ticket's row is locked where the engine can do so, so two uploads on one ticket are
  // checked in turn and the second sees what the first stored, provided the caller keeps both
  // steps in one transaction.
  const auto rows = db.Query("SELECT player, seed, issued FROM tickets WHERE id = ?" + ForUpdate(db),
                             {replay.ticket});
  const std::string ticket = "ticket " + std::to_string(replay.ticket);
  if (rows.empty()) return Refused(422, ticket + " was never issued by this board");
  if (Number(rows[0][0]) != player)
    return Refused(403, ticket + " was issued to another player: its runs are theirs alone");
  if (uint32_t(Number(rows[0][1])) != replay.seed)
    return Refused(422, "the replay's seed is not the seed of its " + ticket);
  // The last second still counts: issued at 1000 with a lifetime of 600, a ticket is good at 1600
  // and expired at 1601.
  if (Number(rows[0][2]) + lifetime < now) return Refused(410, ticket + " has expired");
  const auto uploads = db.Query("SELECT id FROM uploads WHERE ticket = ? ORDER BY id", {replay.ticket});
  if (int(uploads.size()) >= MAX_UPLOADS_PER_TICKET)
    return Refused(422, ticket + " holds " + std::to_string(MAX_UPLOADS_PER_TICKET) +
                            " uploads already; a session's games are fewer");
  const int last = LastClaimedFrame(claims);
  for (const SqlRow& row : uploads) {
    Replay earlier;
    std::string error;
    // Replays are loaded one at a time, so only one earlier upload's bytes are held at once.
    const auto text = db.QueryBytes("SELECT replay FROM uploads WHERE id = ?", {Number(row[0])});
    if (!text || !ParseReplay(*text, earlier, error)) continue;
    // Games that were quit do not extend the stretch to compare; only the games played to another
    // end do.
    int earlierLast = 0;
    for (const ReplayGame& game : earlier.games)
      if (game.end != GameEnd::Quit) earlierLast = std::max(earlierLast, game.lastFrame);
    // One session may be uploaded more than once as it grows, so only the shared stretch must
    // agree. If the earlier upload reaches frame 5000 and this one 8000, the keys up to 5000 are
    // compared.
    const int common = std::min(last, earlierLast);
    if (KeysDigest(earlier, common) != KeysDigest(replay, common))
      return Refused(409, ticket + " was used by another session: a ticket is good for one");
  }
  // Only the first use is recorded; a later upload leaves the time as it is. Once set, it also
  // keeps the ticket out of the pruning in IssueTicket, which deletes unused tickets only.
  db.Query("UPDATE tickets SET used = ? WHERE id = ? AND used IS NULL", {now, replay.ticket});
  return std::nullopt;
}

}  // namespace

// The new ticket and the pruning of old ones share one transaction. The seed is stored with the
// ticket because CheckTicket later compares the replay's seed with it.
Ticket IssueTicket(Database& db, int64_t player, int64_t now, int64_t lifetime) {
  Transaction transaction(db);
  LockPlayer(db, player);
  Ticket ticket;
  ticket.seed = RandomSeed();
  ticket.issued = now;
  ticket.expires = now + lifetime;
  ticket.id = Number(db.Query("INSERT INTO tickets (player, seed, issued) VALUES (?, ?, ?) RETURNING id",
                              {player, int64_t(ticket.seed), now})
                         .at(0)
                         .at(0));
  // The inner SELECT skips the newest UNUSED_TICKETS_KEPT unused tickets and names the next one;
  // it and all older unused ones go. Were the constant 3, unused ids 4, 7, 9 and 12 would lose 4.
  // With no more than that many, the SELECT gives NULL, the comparison matches nothing and no
  // ticket is deleted.
  db.Query(
      "DELETE FROM tickets WHERE player = ? AND used IS NULL AND id <= (SELECT id FROM tickets"
      " WHERE player = ? AND used IS NULL ORDER BY id DESC LIMIT 1 OFFSET ?)",
      {player, player, int64_t(UNUSED_TICKETS_KEPT)});
  transaction.Commit();
  return ticket;
}

// Sorts the claims into runs the player has already sent (existing) and new ones (fresh). One
// refusal, from the ticket or from any claim, refuses the whole upload, and the claims sorted so
// far are dropped.
UploadCheck CheckOwnership(Database& db, int64_t player, const Replay& replay,
                           const std::vector<RunClaim>& claims, int64_t now, int64_t lifetime) {
  // A replay without a ticket skips the ticket's checks but still goes through the search for the
  // same game below.
  if (replay.ticket > 0)
    if (std::optional<UploadCheck> refused = CheckTicket(db, player, replay, claims, now, lifetime))
      return *refused;
  UploadCheck check;
  for (const RunClaim& claim : claims) {
    // The runs of this very game: the player's own is sent again, another's is taken already.
    // The player's own counts only with the same claim: a corrected claim is a new upload.
    const auto same = db.Query(
        "SELECT id, player, status, CASE WHEN ship = ? AND claimed = ? AND frames = ? THEN 1 ELSE 0"
        " END FROM runs"
        " WHERE keys_digest = ? AND status IN ('pending', 'accepted') ORDER BY id",
        {int64_t(claim.ship), int64_t(claim.score), int64_t(claim.frames), claim.keysDigest});
    // The rows come in id order, so this ends as the player's earliest run with the same ship,
    // score and frames. The loop goes on after finding it, because a later row may be another
    // player's accepted run, which refuses the upload. Another player's pending run does not.
    std::optional<int64_t> own;
    for (const SqlRow& row : same) {
      if (Number(row[1]) == player) {
        if (!own && Number(row[3]) != 0) own = Number(row[0]);
      } else if (row[2].value_or("") == "accepted") {
        return Refused(409, "game " + std::to_string(claim.game) + " is the same game as " +
                                RunByName(db, Number(row[0])) + ", on the board already");
      }
    }
    if (own) {
      // The two lists are filled together: the run at an index of existing belongs to the game at
      // the same index of existingGames.
      check.existing.push_back(*own);
      check.existingGames.push_back(claim.game);
    } else {
      check.fresh.push_back(claim);
    }
  }
  return check;
}

// Takes visible ASCII only, without spaces. Where char is signed, bytes of 0x80 and above are
// negative and fail the first comparison; where it is unsigned, they fail the second.
bool GoodUploadKey(const std::string& key) {
  if (key.empty() || key.size() > MAX_UPLOAD_KEY_LENGTH) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Nothing returned means the key is now reserved for this request, which then either stores its
// answer with KeepUploadAnswer or gives the key up with ReleaseUploadKey. Otherwise the row
// already there is returned, and a status of 0 in it means that its request has no answer yet.
std::optional<KeptAnswer> ReserveUploadKey(Database& db, int64_t player, const std::string& key,
                                           int64_t now) {
  // Only reservations without an answer (status 0) go stale; a kept answer is not touched here. At
  // 1000 a reservation made at 879 is removed and one made at 880 stays.
  db.Query("DELETE FROM upload_keys WHERE player = ? AND upload_key = ? AND status = 0 AND created < ?",
           {player, key, now - UPLOAD_KEY_STALE_SECONDS});
  // The insert itself decides who gets the key: RETURNING gives a row only when this call inserted
  // it. A separate look beforehand would let two requests both find the key free.
  if (!db.Query("INSERT INTO upload_keys (player, upload_key, status, answer, created)"
                " VALUES (?, ?, 0, '', ?) ON CONFLICT DO NOTHING RETURNING player",
                {player, key, now})
           .empty())
    return std::nullopt;
  const auto rows = db.Query("SELECT status, answer FROM upload_keys WHERE player = ? AND upload_key = ?",
                             {player, key});
  // The row that blocked the insert can be gone by now, for instance released by its own request;
  // a default answer is returned then.
  if (rows.empty()) return KeptAnswer{};
  return KeptAnswer{int(Number(rows[0][0])), rows[0][1].value_or("")};
}

// Overwrites the reservation's 0 with the reply's status, after which ReserveUploadKey hands this
// answer to repeats of the key and no longer ages it out. If the reservation is gone, nothing is
// stored.
void KeepUploadAnswer(Database& db, int64_t player, const std::string& key, int status,
                      const std::string& body) {
  db.Query("UPDATE upload_keys SET status = ?, answer = ? WHERE player = ? AND upload_key = ?",
           {int64_t(status), body, player, key});
}

// Removes the row whatever its status, so it would drop a kept answer as well; the same key can be
// reserved again at once.
void ReleaseUploadKey(Database& db, int64_t player, const std::string& key) {
  db.Query("DELETE FROM upload_keys WHERE player = ? AND upload_key = ?", {player, key});
}

}  // namespace board
