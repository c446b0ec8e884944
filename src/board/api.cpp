// api.cpp -- the API's handlers: each checks its input, answers errors as {"error": "..."}.
#include "api.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "calendar.h"
#include "names.h"
#include "ownership_api.h"
#include "tokens.h"
#include "records/replay_file.h"  // ShipName: the ships as people know them
#include "upload.h"

namespace board {

namespace {

using nlohmann::json;
using board::Request;
using board::Response;

constexpr char JSON_TYPE[] = "application/json";

void JsonReply(Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), JSON_TYPE);
}

// Each key is present in each reply: score, verified, ticket and identity start as null and are
// replaced only when the run has a value.
json RunJson(const RunRecord& run) {
  json out = {{"id", run.id},         {"player", run.player},     {"name", run.name},
              {"game", run.game},     {"ship", run.ship},         {"score", nullptr},
              {"claimed", run.claimed}, {"frames", run.frames},   {"status", run.status},
              {"reason", run.reason}, {"submitted", IsoTime(run.submitted)},
              {"verified", nullptr},  {"hidden", run.hidden}, {"ship_name", ShipName(run.ship)},
              {"sealed", run.ticket > 0}, {"ticket", nullptr}, {"identity", nullptr}};
  if (run.ticket > 0) out["ticket"] = run.ticket;
  if (!run.identity.empty()) out["identity"] = run.identity;
  // This tests whether a score is there, not its value, so a score of 0 is sent as 0 and only a
  // missing one stays null.
  if (run.score) out["score"] = *run.score;
  if (run.verified) out["verified"] = IsoTime(*run.verified);
  return out;
}

// Returns text, not a json value, because the board cache keeps finished replies as strings.
std::string BoardJson(const BoardView& view) {
  // Made an array explicitly, so a board without entries is sent as [] and not as null.
  json entries = json::array();
  for (const BoardEntry& entry : view.entries)
    entries.push_back({{"rank", entry.rank}, {"name", entry.name}, {"score", entry.score},
                       {"run", entry.run}, {"game", entry.game}, {"date", IsoTime(entry.date)},
                       {"sealed", entry.sealed}});
  return json{{"ship", view.query.ship}, {"ship_name", ShipName(view.query.ship)},
              {"period", PeriodName(view.query.period)},
              {"from", IsoTime(view.from)}, {"entries", entries}}
      .dump();
}

// Keeps an absent parameter (nullopt) apart from one given with an empty value.
std::optional<std::string> Parameter(const Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

// The body is checked before the limit, so a malformed request uses up none of the address's new
// names, while a name that turns out to be taken does. Storage gets only the token's hash; the
// token itself appears in this one reply.
void AddPlayer(BoardContext& board, const Request& request, Response& response) {
  std::string name, error;
  if (!ParsePlayerRequest(request.body, name, error)) return ErrorReply(response, 400, error);
  const std::string address = board.ClientAddress(request);
  if (!board.namesByAddress.Allow(address, NowSeconds()))
    return ErrorReply(response, 429, "too many new names from this address; try again later");
  const std::string token = NewToken();
  try {
    const int64_t id = board.storage.AddPlayer(name, NameKey(name), FoldName(name),
                                                TokenHash(token), NowSeconds());
    JsonReply(response, 201, {{"player", id}, {"name", name}, {"token", token}});
    // KeptFromCaches adds no-store only to requests that carry an Authorization header, which this
    // one does not need, so it is set here.
    response.set_header("Cache-Control", "no-store");  // a token is never kept by a cache
  } catch (const UniqueViolation&) {
    // The insert itself decides whether a name is free. Asking beforehand would let two
    // simultaneous requests both find it free.
    ErrorReply(response, 409, "that name, or one that looks like it, is taken");
  }
}

// The player a request's bearer token belongs to; nullopt after a 401, 403 or 429 reply. An
// address that has failed too often is refused before its token is looked at, so guessing tokens
// is bounded per address; the limit counts only failures, so good clients are never slowed.
std::optional<TokenOwner> Authorised(BoardContext& board, const Request& request,
                                     Response& response) {
  const std::string address = board.ClientAddress(request);
  const int64_t now = NowSeconds();
  // Spent only asks whether the allowance is used up; the failure is counted by the Allow call in
  // refuse.
  if (board.authFailuresByAddress.Spent(address, now)) {
    ErrorReply(response, 429, "too many failed tokens from this address; try again in a minute");
    return std::nullopt;
  }
  // Counts one failure and answers 401. It returns nullopt so that a caller can refuse and leave
  // in one statement.
  const auto refuse = [&](const char* message) {
    board.authFailuresByAddress.Allow(address, now);
    ErrorReply(response, 401, message);
    return std::nullopt;
  };
  const std::string token = BearerToken(request.get_header_value("Authorization"));
  if (token.empty()) return refuse("an Authorization: Bearer token is needed");
  const std::string hash = TokenHash(token);
  std::optional<TokenOwner> owner = board.storage.PlayerByTokenHash(hash);
  // The token is looked up by its hash, and the hash found is compared once more before the owner
  // is accepted.
  if (!owner || !SameHash(owner->tokenHash, hash)) return refuse("that token is not known here");
  // The token was a known one, so a ban answers 403 without going through refuse and does not
  // count as a failure.
  if (owner->banned) {
    ErrorReply(response, 403, "this player may not submit runs");
    return std::nullopt;
  }
  return owner;
}

// The checks run in a fixed order: the token, the rate limits, the upload key, and only then the
// parsing of the replay, so a refused request never reaches the parser.
void AddRuns(BoardContext& board, const Request& request, Response& response) {
  const std::optional<TokenOwner> owner = Authorised(board, request, response);
  if (!owner) return;
  const int64_t now = NowSeconds();
  // The address is asked first and || stops there, so an upload refused for its address is not
  // counted against the player. The limits also come before the upload key, so a repeated upload
  // counts towards them.
  if (!board.uploadsByAddress.Allow(board.ClientAddress(request), now) ||
      !board.uploadsByPlayer.Allow(std::to_string(owner->player), now))
    return ErrorReply(response, 429, "too many uploads; try again in a minute");
  OncePerUploadKey(board, request, owner->player, response, [&] {
    Replay replay;
    std::string error;
    // The runs, frames and ticket start empty and are filled in by the steps below.
    NewUpload upload{owner->player, board.ClientAddress(request), request.body, 0, {}, 0};
    // ReadUpload must come first: UploadBudget works on the replay and runs it produced. Either
    // one failing leaves its reason in error for the 400.
    if (!ReadUpload(request.body, replay, upload.runs, error) ||
        !UploadBudget(replay, upload.runs, board.limits.maxGameFrames, upload.frames, error))
      return ErrorReply(response, 400, error);
    upload.ticket = replay.ticket;
    QueueOwnedUpload(board, upload, replay, now, response);
  });
}

void AddTicket(BoardContext& board, const Request& request, Response& response) {
  const std::optional<TokenOwner> owner = Authorised(board, request, response);
  if (owner) TicketReply(board, owner->player, response);
}

// An id that does not parse gets the same 404 as one that no run has.
void ShowRun(BoardContext& board, const Request& request, Response& response) {
  const std::optional<int64_t> id = ParseId(request.matches[1].str());
  const std::optional<RunRecord> run = id ? board.storage.Run(*id) : std::nullopt;
  if (!run) return ErrorReply(response, 404, "no such run");
  JsonReply(response, 200, RunJson(*run));
}

// A rejected run's replay goes only to its player (and the operator, who has the database): the
// board hosts no files for anyone else.
void RunReplay(BoardContext& board, const Request& request, Response& response) {
  const std::optional<int64_t> id = ParseId(request.matches[1].str());
  const std::optional<RunRecord> run = id ? board.storage.Run(*id) : std::nullopt;
  if (!run) return ErrorReply(response, 404, "no such run");
  // Only a rejected run asks for a token; the replay of a run with another status is sent without
  // one. Authorised has already written the reply when it returns nullopt.
  if (run->status == "rejected") {
    const std::optional<TokenOwner> owner = Authorised(board, request, response);
    if (!owner) return;
    if (owner->player != run->player)
      return ErrorReply(response, 403, "a rejected run's replay is for its player only");
    response.set_header("Cache-Control", "private, no-store");
  }
  // The replay is fetched by a second query, after the run's record, so its absence is checked
  // again here.
  const std::optional<std::string> replay = board.storage.RunReplay(*id);
  if (!replay) return ErrorReply(response, 404, "no such run");
  response.set_header("Content-Disposition",
                      "attachment; filename=\"varnox-run-" + std::to_string(*id) + ".replay\"");
  response.set_content(*replay, "text/plain; charset=us-ascii");
}

// The board a request asks for and its key in the cache; false after answering 400.
bool BoardAsked(const Request& request, BoardQuery& query, std::string& key, Response& response) {
  std::string error;
  if (!ParseBoardQuery(request.matches[1].str(), Parameter(request, "period"),
                       Parameter(request, "limit"), Parameter(request, "around"), query, error)) {
    ErrorReply(response, 400, error);
    return false;
  }
  // Built from the parsed query, so requests that parse alike share one entry. The spaces keep
  // neighbouring numbers apart: limit 1 around 23 ends in "1 23", limit 12 around 3 in "12 3". A
  // missing around is written as 0.
  key = "board " + std::to_string(query.ship) + " " + PeriodName(query.period) + " " +
        std::to_string(query.limit) + " " + std::to_string(query.around.value_or(0));
  return true;
}

void ShowBoard(BoardContext& board, const Request& request, Response& response) {
  BoardQuery query;
  std::string key;
  if (!BoardAsked(request, query, key, response)) return;
  // The lambda runs only when the cache has no reply to give. A DatabaseError thrown in it passes
  // through Get, which caches nothing, to Guarded, which answers 503.
  const auto reply = board.cache.Get(key, [&] { return BoardJson(LoadBoard(board.storage, query)); });
  response.set_shared_content(reply, JSON_TYPE);
}

// True means that the request has been answered, which includes the 400 for a bad query. False
// leaves the response without content, and ShowBoard has to load the board. Both use BoardAsked,
// so they look under the same key.
bool CachedBoard(BoardContext& board, const Request& request, Response& response) {
  BoardQuery query;
  std::string key;
  if (!BoardAsked(request, query, key, response)) return true;
  const auto reply = board.cache.Peek(key);
  if (reply) response.set_shared_content(reply, JSON_TYPE);
  return bool(reply);
}

void DatabaseDown(Response& response) {
  ErrorReply(response, 503, "the board's database is unavailable; try again later");
}

}  // namespace

// The handlers keep a reference to board, so it must outlive the server's routes. Each ([^/]+)
// takes a single path segment, which the handlers read as matches[1]; a run's path therefore does
// not also match its /replay path. Only boards have an answer from memory, as only they are cached
// here.
void RegisterApi(board::Routes& server, BoardContext& board) {
  server.Post("/api/v1/players", Guarded(board, AddPlayer, DatabaseDown), MAX_PLAYER_BODY);
  server.Post("/api/v1/runs", Guarded(board, AddRuns, DatabaseDown), MAX_UPLOAD_BYTES);
  server.Post("/api/v1/tickets", Guarded(board, AddTicket, DatabaseDown), MAX_PLAYER_BODY);
  server.Get(R"(/api/v1/runs/([^/]+))", Guarded(board, ShowRun, DatabaseDown));
  server.Get(R"(/api/v1/runs/([^/]+)/replay)", Guarded(board, RunReplay, DatabaseDown));
  server.Get(R"(/api/v1/boards/([^/]+))", Guarded(board, ShowBoard, DatabaseDown),
             GuardedFromMemory(board, CachedBoard));
}

}  // namespace board
