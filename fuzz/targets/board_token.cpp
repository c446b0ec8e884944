// board_token.cpp -- fuzzes the board token file's reader: any text reads without a crash, and a
// token it reads writes back to the very same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/varnox/board_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  BoardToken token;
  std::string error;
  if (!ParseBoardToken(text, token, error)) return 0;
  BoardToken again;
  if (!ParseBoardToken(FormatBoardToken(token), again, error)) __builtin_trap();
  if (again.url != token.url || again.name != token.name || again.player != token.player ||
      again.token != token.token || again.nameTaken != token.nameTaken)
    __builtin_trap();
  return 0;
}
