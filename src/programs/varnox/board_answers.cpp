// board_answers.cpp -- the board's answers through nlohmann::json, without exceptions.
#include "board_answers.h"

#include <nlohmann/json.hpp>

namespace board_client {

namespace {

using nlohmann::json;

// Turns the JSON bodies of a score board's answers into typed records. The Parse functions for
// each kind of answer first call the plain Parse, then read fields with Integer and Text, and a
// required field that is absent or out of range ends in Missing, which sets error and returns
// false. The record may be partly filled by then, so it is to be used only after true. ErrorText
// and Printable prepare text from the board for messages.
constexpr size_t MAX_TOKEN_LENGTH = 256;
constexpr size_t MAX_TEXT_LENGTH = 1024;
constexpr size_t MAX_ENTRIES = 1000;

// With exceptions turned off, malformed JSON comes back as a discarded value. Arrays and bare
// values are refused too, so the callers can look up keys right away.
bool Parse(const std::string& body, json& out, std::string& error) {
  out = json::parse(body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = "its answer is not the JSON object expected";
    return false;
  }
  return true;
}

// Numbers written as 5.0 or "5" are refused. On failure out keeps its old value.
bool Integer(const json& object, const char* key, int64_t& out) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  out = found->get<int64_t>();
  return true;
}

bool Text(const json& object, const char* key, std::string& out) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return false;
  out = found->get<std::string>();
  return out.size() <= MAX_TEXT_LENGTH;
}

// A token goes into a header and a file: printable, no spaces.
bool TokenLooksRight(const std::string& token) {
  if (token.empty() || token.size() > MAX_TOKEN_LENGTH) return false;
  // Read as unsigned, so bytes of multi-byte characters fall at or above 0x7f and are refused
  // along with control characters.
  for (unsigned char c : token)
    if (c <= ' ' || c >= 0x7f) return false;
  return true;
}

// Returns false every time, so a caller can set the message and fail in one statement.
bool Missing(std::string& error, const char* what) {
  error = std::string("its answer has no ") + what;
  return false;
}

}  // namespace

bool ParseRegistration(const std::string& body, Registration& out, std::string& error) {
  json answer;
  if (!Parse(body, answer, error)) return false;
  // Ids start at 1. The range is tested only after Integer has succeeded, so the comparison sees a
  // value that was really read.
  if (!Integer(answer, "player", out.player) || out.player < 1) return Missing(error, "player id");
  if (!Text(answer, "name", out.name)) return Missing(error, "name");
  if (!Text(answer, "token", out.token) || !TokenLooksRight(out.token))
    return Missing(error, "usable token");
  return true;
}

bool ParseSubmittedRuns(const std::string& body, std::vector<SubmittedRun>& out,
                        std::string& error) {
  out.clear();
  json answer;
  if (!Parse(body, answer, error)) return false;
  const auto runs = answer.find("runs");
  // An empty list is an error here, while ParseBoardEntries accepts one.
  if (runs == answer.end() || !runs->is_array() || runs->empty() || runs->size() > MAX_ENTRIES)
    return Missing(error, "list of runs");
  for (const json& run : *runs) {
    SubmittedRun submitted;
    int64_t game = 0;
    // The game is read as 64 bits and held to 1 to 1000000 before it is narrowed to int. One bad
    // run fails the whole answer, with the runs before it still in out.
    if (!run.is_object() || !Integer(run, "id", submitted.id) || submitted.id < 1 ||
        !Integer(run, "game", game) || game < 1 || game > 1000000)
      return Missing(error, "run id and game for each run");
    submitted.game = int(game);
    out.push_back(submitted);
  }
  return true;
}

bool ParseRunState(const std::string& body, RunState& out, std::string& error) {
  json answer;
  if (!Parse(body, answer, error)) return false;
  // After true, the status is one of these four words, so callers need not handle another.
  if (!Text(answer, "status", out.status) ||
      (out.status != "pending" && out.status != "accepted" && out.status != "rejected" &&
       out.status != "failed"))
    return Missing(error, "status of pending, accepted, rejected or failed");
  // Cleared because out may hold the reason from an earlier answer. An absent or null reason
  // leaves it empty; one of another type is an error.
  out.reason.clear();
  const auto reason = answer.find("reason");
  if (reason != answer.end() && !reason->is_null() && !Text(answer, "reason", out.reason))
    return Missing(error, "readable reason");
  return true;
}

bool ParseIssuedTicket(const std::string& body, IssuedTicket& out, std::string& error) {
  json answer;
  if (!Parse(body, answer, error)) return false;
  // Read as 64 bits so that an oversized seed is seen before narrowing: 4294967296 would otherwise
  // turn into 0.
  int64_t seed = -1;
  if (!Integer(answer, "ticket", out.ticket) || out.ticket < 1 || !Integer(answer, "seed", seed) ||
      seed < 0 || seed > int64_t(UINT32_MAX) || !Integer(answer, "lifetime", out.lifetime) ||
      out.lifetime < 1)
    return Missing(error, "ticket, seed and lifetime");
  out.seed = uint32_t(seed);
  return true;
}

bool ParseBoardEntries(const std::string& body, std::vector<BoardEntry>& out,
                       std::string& error) {
  out.clear();
  json answer;
  if (!Parse(body, answer, error)) return false;
  const auto entries = answer.find("entries");
  if (entries == answer.end() || !entries->is_array() || entries->size() > MAX_ENTRIES)
    return Missing(error, "list of entries");
  for (const json& item : *entries) {
    BoardEntry entry;
    if (!item.is_object() || !Integer(item, "rank", entry.rank) || !Text(item, "name", entry.name) ||
        !Integer(item, "score", entry.score) || !Integer(item, "run", entry.run))
      return Missing(error, "rank, name, score and run for each entry");
    // The date is optional, so the result is ignored and an entry without one keeps an empty date.
    Text(item, "date", entry.date);
    // An absent, non-integer or negative game becomes 0 instead of failing the list.
    if (!Integer(item, "game", entry.game) || entry.game < 0) entry.game = 0;
    out.push_back(entry);
  }
  return true;
}

// Gives "" when the body is not a JSON object or has no error string, so the caller needs wording
// of its own for that case.
std::string ErrorText(const std::string& body) {
  const json answer = json::parse(body, nullptr, false);
  std::string text;
  if (!answer.is_discarded() && answer.is_object()) Text(answer, "error", text);
  return text;
}

std::string Printable(const std::string& text, size_t limit) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() == limit) break;
    out += c >= ' ' && c < 0x7f ? char(c) : '?';
  }
  return out;
}

}  // namespace board_client
