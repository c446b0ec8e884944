// ownership_api.cpp -- tickets, owned uploads and upload keys as HTTP answers.
#include "ownership_api.h"

#include <nlohmann/json.hpp>

#include "calendar.h"
#include "ownership.h"

namespace board {

namespace {

using nlohmann::json;

constexpr char JSON_TYPE[] = "application/json";

void JsonReply(Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), JSON_TYPE);
}

// Separates a final answer from one worth trying again: 200, 202 and 409 are kept for the key,
// while 429 and 503 free it.
bool Kept(int status) { return status < 500 && status != 429; }

}  // namespace

void TicketReply(BoardContext& board, int64_t player, Response& response) {
  Ticket ticket;
  board.storage.With([&](Database& db) {
    ticket = IssueTicket(db, player, NowSeconds(), board.limits.ticketSeconds);
  });
  // A ticket belongs to one player, so a stored copy must not stand in for a newly issued one.
  response.set_header("Cache-Control", "no-store");
  JsonReply(response, 201, {{"ticket", ticket.id}, {"seed", ticket.seed},
                            {"issued", IsoTime(ticket.issued)}, {"expires", IsoTime(ticket.expires)},
                            {"lifetime", ticket.expires - ticket.issued}});
}

void QueueOwnedUpload(BoardContext& board, const NewUpload& upload, const Replay& replay,
                      int64_t now, Response& response) {
  UploadCheck check;
  std::vector<RunClaim> fresh;
  QueueRefusal refusal;
  const QueueCaps caps{board.limits.queuedPerPlayer, board.limits.queuedFramesPerPlayer,
                       board.limits.queueLength};
  // The ownership check runs as a callback of AddUpload, on the database handle it is given;
  // returning false turns the upload down, and the reason is read from check afterwards.
  const std::vector<int64_t> ids = board.storage.AddUpload(
      upload, caps, now, refusal, [&](Database& db, NewUpload& adding) {
        check = CheckOwnership(db, adding.player, replay, adding.runs, now,
                               board.limits.ticketSeconds);
        // Narrows the upload to the claims not yet on the board. The copy in fresh outlives the
        // callback, because the reply below pairs ids[i] with fresh[i] by position.
        adding.runs = fresh = check.fresh;
        return check.status == 0;
      });
  if (check.status != 0) return ErrorReply(response, check.status, check.error);
  if (refusal.status != 0) return ErrorReply(response, refusal.status, refusal.message);
  if (!ids.empty() && board.verifiers) board.verifiers->Notify();
  json runs = json::array();
  for (size_t i = 0; i < ids.size(); ++i)
    runs.push_back({{"id", ids[i]}, {"game", fresh[i].game}, {"status", "pending"}});
  // The player's earlier runs follow the new ones, each with its present status. With three claims
  // of which one is already there, the reply is 202 with two pending runs and then the old one.
  for (size_t i = 0; i < check.existing.size(); ++i) {
    const std::optional<RunRecord> run = board.storage.Run(check.existing[i]);
    runs.push_back({{"id", check.existing[i]}, {"game", check.existingGames[i]},
                    {"status", run ? run->status : "pending"}});
  }
  JsonReply(response, ids.empty() ? 200 : 202, {{"runs", runs}});
}

void OncePerUploadKey(BoardContext& board, const Request& request, int64_t player,
                      Response& response, const std::function<void()>& answer) {
  if (!request.has_header("Idempotency-Key")) return answer();
  const std::string key = request.get_header_value("Idempotency-Key");
  if (!GoodUploadKey(key))
    return ErrorReply(response, 400, "an Idempotency-Key is 1 to 128 printable characters");
  std::optional<KeptAnswer> kept;
  board.storage.With([&](Database& db) { kept = ReserveUploadKey(db, player, key, NowSeconds()); });
  if (kept && kept->status == 0)
    return ErrorReply(response, 409, "an upload with this Idempotency-Key is under way; try again");
  // Past this block kept is empty and this request holds the key, so each way out below must
  // either store an answer or release it.
  if (kept) {
    response.status = kept->status;
    response.set_content(kept->body, JSON_TYPE);
    return;
  }
  try {
    answer();
  } catch (...) {
    // A key left reserved would answer 409 to the player's next try, so it is released before the
    // exception goes on to the caller.
    board.storage.With([&](Database& db) { ReleaseUploadKey(db, player, key); });
    throw;
  }
  board.storage.With([&](Database& db) {
    if (Kept(response.status))
      KeepUploadAnswer(db, player, key, response.status, response.body);
    else
      ReleaseUploadKey(db, player, key);
  });
}

}  // namespace board
