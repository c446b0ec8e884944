// requests.cpp -- strict readers of request bodies and parameters.
#include "requests.h"

#include <nlohmann/json.hpp>

#include "names.h"

namespace board {

namespace {

// The cap of 16 digits keeps value at or below 9999999999999999, so the loop cannot overflow
// int64_t before the range is tested. "007" fails on its spelling, while "0" is spelled correctly
// and fails only where low is 1 or more.
std::optional<int64_t> ParseNumber(std::string_view text, int64_t low, int64_t high) {
  // Decimal digits in their one spelling: no sign, no leading zero, no more than 16.
  if (text.empty() || text.size() > 16 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

bool ParsePlayerRequest(std::string_view body, std::string& name, std::string& error) {
  if (body.size() > MAX_PLAYER_BODY) {
    error = "the request is too long";
    return false;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // test turns into an ordinary error reply.
  const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    error = "the body is not a JSON object";
    return false;
  }
  const auto field = request.find("name");
  if (field == request.end() || !field->is_string()) {
    error = "the body has no \"name\" string";
    return false;
  }
  // The name is known to be present here, so a size of 1 means that nothing else is.
  if (request.size() != 1) {
    error = "the body has fields other than \"name\"";
    return false;
  }
  // The caller's name is overwritten before ValidName judges it, so it is to be used only when
  // this returns true.
  name = field->get<std::string>();
  return ValidName(name, error);
}

bool ParseBoardQuery(std::string_view ship, const std::optional<std::string>& period,
                     const std::optional<std::string>& limit,
                     const std::optional<std::string>& around, BoardQuery& query,
                     std::string& error) {
  // Starting from the defaults drops whatever the caller's query held, and an absent parameter
  // keeps its default. A later failure leaves the query partly filled.
  query = BoardQuery{};
  const std::optional<int64_t> shipNumber = ParseNumber(ship, 1, 2);
  if (!shipNumber) {
    error = "ships are 1 and 2";
    return false;
  }
  query.ship = int(*shipNumber);
  if (period) {
    if (*period == "week")
      query.period = Period::Week;
    else if (*period == "all")
      query.period = Period::All;
    else {
      error = "period is week or all";
      return false;
    }
  }
  if (limit) {
    const std::optional<int64_t> value = ParseNumber(*limit, 1, MAX_BOARD_LIMIT);
    if (!value) {
      error = "limit is 1 to " + std::to_string(MAX_BOARD_LIMIT);
      return false;
    }
    query.limit = int(*value);
  }
  if (around) {
    query.around = ParseId(*around);
    // An empty around also means that the parameter was absent, so a malformed id must be refused
    // here or it would pass as no request at all.
    if (!query.around) {
      error = "around is a player's id";
      return false;
    }
  }
  return true;
}

std::optional<int64_t> ParseId(std::string_view text) { return ParseNumber(text, 1, MAX_ID); }

const char* PeriodName(Period period) { return period == Period::Week ? "week" : "all"; }

}  // namespace board
