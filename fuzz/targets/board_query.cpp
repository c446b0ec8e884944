// board_query.cpp -- fuzzes what the board reads from paths, query strings and headers: the
// board's ship, period, limit and around, run ids and the bearer token. The input is split at
// newlines into those fields; whatever is taken is within its bounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/board/requests.h"
#include "src/board/tokens.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::optional<std::string>> fields;
  while (fields.size() < 5) {
    const size_t newline = text.find('\n');
    const std::string_view field = text.substr(0, newline);
    // An empty field stands for a parameter left out.
    fields.push_back(field.empty() ? std::nullopt : std::optional(std::string(field)));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  fields.resize(5);
  BoardQuery query;
  std::string error;
  if (ParseBoardQuery(fields[0].value_or(""), fields[1], fields[2], fields[3], query, error)) {
    if (query.ship < 1 || query.ship > 2 || query.limit < 1 || query.limit > MAX_BOARD_LIMIT)
      __builtin_trap();
    if (query.around && (*query.around < 1 || *query.around > MAX_ID)) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  if (const std::optional<int64_t> id = ParseId(fields[4].value_or(""))) {
    if (*id < 1 || *id > MAX_ID || std::to_string(*id) != *fields[4]) __builtin_trap();
  }
  const std::string token = BearerToken(fields[4].value_or(""));
  if (!token.empty() && token.size() != TOKEN_HEX_LENGTH) __builtin_trap();
  return 0;
}
