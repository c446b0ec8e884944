// log_text.cpp -- escaping clients' text for the log.
#include "log_text.h"

namespace board {

std::string LogText(std::string_view text, size_t maxBytes) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit counts bytes of the input, not of the output, where an escaped byte takes four.
    // Text of exactly maxBytes gets no dots.
    if (i == maxBytes) return out + "...";
    // Unsigned, so that a byte of 0x80 or more gives a table index of 8 to 15 below instead of a
    // negative one.
    const unsigned char c = text[i];
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

}  // namespace board
