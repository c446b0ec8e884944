// board_answers.h -- reading the score board's JSON answers, which come from outside and are
// checked field by field: a missing or mistyped field makes the whole answer garbage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace board_client {

// POST /api/v1/players -> 201 {"player", "name", "token"}
struct Registration {
  int64_t player = 0;
  std::string name;
  std::string token;
};

// POST /api/v1/runs -> 202 {"runs": [{"id", "game", "status"}]}
struct SubmittedRun {
  int64_t id = 0;
  int game = 0;
};

// POST /api/v1/tickets -> 201 {"ticket", "seed", "lifetime", ...}
struct IssuedTicket {
  int64_t ticket = 0;
  uint32_t seed = 0;
  int64_t lifetime = 0;  // seconds
};

// GET /api/v1/runs/N -> {"status": "pending" | "accepted" | "rejected" | "failed", "reason", ...}
// (failed: the board could not verify the run, its own failure)
struct RunState {
  std::string status;
  std::string reason;
};

// GET /api/v1/boards/SHIP -> {"entries": [{"rank", "name", "score", "run", "game", "date"}]}
struct BoardEntry {
  int64_t rank = 0;
  std::string name;
  int64_t score = 0;
  int64_t run = 0;
  int64_t game = 0;  // the run's game within its upload, from 1 (0: the board did not say)
  std::string date;
};

// Each is false with error set ("not JSON", "no token in it", ...) for an answer that does not
// hold what it must.
bool ParseRegistration(const std::string& body, Registration& out, std::string& error);
bool ParseSubmittedRuns(const std::string& body, std::vector<SubmittedRun>& out,
                        std::string& error);
bool ParseRunState(const std::string& body, RunState& out, std::string& error);
bool ParseIssuedTicket(const std::string& body, IssuedTicket& out, std::string& error);
bool ParseBoardEntries(const std::string& body, std::vector<BoardEntry>& out, std::string& error);

// The "error" text of an error answer, or "" when it has none.
std::string ErrorText(const std::string& body);

// Text from the board made fit for a terminal and the overlay: printable ASCII only (anything
// else becomes '?'), at most limit characters.
std::string Printable(const std::string& text, size_t limit);

}  // namespace board_client
