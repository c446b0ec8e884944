// board_token.cpp -- fuzzes the board token file's reader: any text reads without a crash, and the
// tokens it reads write back to a file that reads as the same tokens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/varnox/board_token.h"

using namespace board_client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<BoardToken> tokens;
  std::string error;
  if (!ParseBoardTokens(text, tokens, error)) return 0;
  if (tokens.size() > BOARD_TOKENS_KEPT) __builtin_trap();
  std::vector<BoardToken> again;
  if (!ParseBoardTokens(FormatBoardTokens(tokens), again, error) || again.size() != tokens.size())
    __builtin_trap();
  for (size_t i = 0; i < tokens.size(); ++i)
    if (again[i].url != tokens[i].url || again[i].name != tokens[i].name ||
        again[i].player != tokens[i].player || again[i].token != tokens[i].token ||
        again[i].nameTaken != tokens[i].nameTaken)
      __builtin_trap();
  return 0;
}
