// cp932_table.cpp -- CP932 decoding from the table generated with the desktop decoder.
//
// A lead byte with a trail byte that forms a character gives that character; any other byte
// gives its own entry, U+FFFD for a lead byte or a byte that is no character, exactly as the
// desktop decoder steps over a bad byte and goes on with the next.
#include <cstring>

#include "decoders.h"

namespace {
#include "cp932_table.inc"
}  // namespace

size_t Cp932TableDecode(const char* text, char32_t* out, size_t capacity) {
  if (!text) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t length = strlen(text);
  size_t count = 0;
  for (size_t i = 0; i < length && count < capacity; ++i) {
    const int row = CP932_LEAD_ROW[bytes[i]];
    if (row != 0 && i + 1 < length && CP932_PAIRS[row - 1][bytes[i + 1]] != 0) {
      out[count++] = CP932_PAIRS[row - 1][bytes[i + 1]];
      ++i;
    } else {
      out[count++] = CP932_SINGLE[bytes[i]];
    }
  }
  return count;
}
