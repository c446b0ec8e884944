// board_http.cpp -- fuzzes what the board's HTTP front reads from a request before any handler:
// the target (path and query), the Range header, a client's address, and the log's escaping.
// The input is split at the first newline into a target and a header value.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "src/board/byte_range.h"
#include "src/board/client_address.h"
#include "src/board/http_message.h"
#include "src/board/log_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string_view target = text.substr(0, newline);
  const std::string_view header = newline == std::string_view::npos ? "" : text.substr(newline + 1);

  std::string path;
  std::multimap<std::string, std::string> params;
  if (board::ParseTarget(target, path, params) &&
      (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos))
    __builtin_trap();

  for (size_t body : {size_t(0), size_t(1), size_t(1000), target.size()}) {
    board::ByteRange range;
    if (board::ReadRange(header, body, range) == board::RangeAnswer::Part &&
        (range.length == 0 || range.first >= body || range.length > body - range.first))
      __builtin_trap();
  }

  for (const std::string& line : {board::LogText(text), board::LogText(text, 7)})
    for (char c : line)
      if (c < 0x20 || c == 0x7f) __builtin_trap();

  const std::string key = board::AddressKey(header);
  if (key.size() > 64 || (board::IsLoopback(header) && !board::IsAddress(header))) __builtin_trap();
  if (board::IsAddress(header) && !board::SameAddress(header, header)) __builtin_trap();
  return 0;
}
