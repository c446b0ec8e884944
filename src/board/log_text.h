// log_text.h -- text from clients made safe for one log line.
#pragma once

#include <string>
#include <string_view>

namespace board {

// Printable ASCII as it is; every other byte, and the backslash, as \xHH, so no client can end
// a line, forge one or send the terminal an escape. At most maxBytes of text are kept ("..." after).
std::string LogText(std::string_view text, size_t maxBytes = 512);

}  // namespace board
