// requests.h -- reading what clients send: the new player's JSON, the board's query, run ids.
// Every reader bounds its input and answers with a reason fit for an error reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

constexpr size_t MAX_PLAYER_BODY = 1024;
constexpr int MAX_BOARD_LIMIT = 100;
constexpr int64_t MAX_ID = int64_t(1) << 53;  // what every JSON reader keeps exactly

// {"name": "ACE"}: the name, checked. False with error set.
bool ParsePlayerRequest(std::string_view body, std::string& name, std::string& error);

enum class Period { Week, All };

struct BoardQuery {
  int ship = 1;
  Period period = Period::All;
  int limit = MAX_BOARD_LIMIT;
  std::optional<int64_t> around;
};

// The path's ship and the query's parameters as given (nullopt: absent). False with error set.
bool ParseBoardQuery(std::string_view ship, const std::optional<std::string>& period,
                     const std::optional<std::string>& limit,
                     const std::optional<std::string>& around, BoardQuery& query,
                     std::string& error);

// A run or player id: decimal digits only, 1 to MAX_ID.
std::optional<int64_t> ParseId(std::string_view text);

const char* PeriodName(Period period);

}  // namespace board
