// board_player.cpp -- fuzzes the board's reading of a new player's JSON body: a name it takes
// is 1 to 12 characters of letters, digits, space, '-', '_' and '.', nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/board/html.h"
#include "src/board/requests.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string name, error;
  if (!ParsePlayerRequest(body, name, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (name.empty() || name.size() > 12) __builtin_trap();
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == '.'))
      __builtin_trap();
  if (Escaped(name) != name) __builtin_trap();  // a valid name needs no escaping
  return 0;
}
