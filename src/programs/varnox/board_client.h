// board_client.h -- sending replays to the score board and hearing its verdicts, one call at a
// time and synchronously (the game calls it from a thread of its own, --submit directly).
//
// The first submission registers the name and keeps the token (board_token.h). A replay goes up
// with POST /api/v1/runs; each finished game in it becomes a run, whose verdict is then awaited
// (GET /api/v1/runs/N, for at most BOARD_VERDICT_WAIT_S) and whose rank this week is looked up.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board_ticket.h"
#include "board_token.h"
#include "settings.h"

namespace board_client {

constexpr int BOARD_VERDICT_WAIT_S = 60;

enum class Posted {
  Taken,     // the board has the replay: it leaves the outbox
  Refused,   // the board will never take it (a bad replay, a banned player): it leaves too
  Kept,      // offline, busy, a broken answer, no usable token: it waits for the next start
  NameTaken  // the name belongs to someone else on this board: it waits for a new name
};

struct RunVerdict {
  int game = 0;     // in the replay, from 1
  int ship = 1;
  int score = 0;    // as the replay claims it
  int64_t run = 0;  // the board's run id
  std::string status = "pending";  // pending (no verdict in time), accepted, rejected or failed
  std::string reason;
  int64_t rank = 0;  // this week; 0 when unknown
};

struct PostResult {
  Posted outcome = Posted::Kept;
  bool busy = false;            // Kept because the board asked to wait (429, 503)
  std::vector<RunVerdict> runs;  // Taken: one per run, status pending
  std::string problem;          // what went wrong, one line (Refused, Kept, NameTaken)
};

class BoardClient {
 public:
  // stop, when set, cuts waits and calls short (the program is ending).
  BoardClient(const BoardSettings& settings, const std::atomic<bool>* stop);

  // Sends replay (the text of a replay file).
  PostResult Post(const std::string& replay);

  // Waits for run's verdict, then looks up its rank when accepted. False when no verdict came;
  // problem then says why.
  bool AwaitVerdict(RunVerdict& run, std::string& problem);

  // A new ticket for the next sealed session (registering the name first if need be). False
  // with problem set.
  bool FetchTicket(StoredTicket& ticket, std::string& problem);

  // The top of a ship's board for period ("week" or "all"). False with problem set.
  struct Entry {
    int64_t rank;
    std::string name;
    int64_t score;
    std::string date;
    int64_t run;
    int64_t game;  // within the run's upload, from 1; 0 not known
  };
  bool Top(int ship, const char* period, int limit, std::vector<Entry>& entries,
           std::string& problem);

  // The replay file a run came in (GET /api/v1/runs/N/replay), checked to be one. False with
  // problem set.
  bool RunReplay(int64_t run, std::string& text, std::string& problem);

  // Lines for standard error noticed on the way (a damaged token file set aside).
  std::vector<std::string> TakeNotes();

  const std::string& url() const { return base_; }

 private:
  std::string base_;
  std::string name_;
  const std::atomic<bool>* stop_;
  BoardToken token_;
  bool haveToken_ = false;
  std::vector<std::string> notes_;

  Posted EnsureToken(std::string& problem, bool& busy);
  Posted Register(BoardToken& token, std::string& problem, bool& busy);
  void FindRank(RunVerdict& run);
  bool Pause(int milliseconds);  // false when stopped
};

// A verdict in words: "#3 this week", "accepted", "rejected: REASON", "sent, no verdict yet".
std::string VerdictText(const RunVerdict& run, size_t reasonChars);
// The overlay's line for it: "Board: #3 this week", "Board: rejected: REASON", ...
std::string VerdictNotice(const RunVerdict& run);

}  // namespace board_client
