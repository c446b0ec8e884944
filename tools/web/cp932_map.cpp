// cp932_map.cpp -- asks the desktop CP932 decoder about every byte and byte pair.
#include "cp932_map.h"

#include <cstdio>

#include "platform/cp932.h"

namespace {

constexpr char32_t REPLACEMENT = 0xfffd;

size_t Decode(const char* bytes, char32_t* out) { return Cp932Decode(bytes, out, 4); }

}  // namespace

bool ReadCp932Map(Cp932Map& map, std::string& error) {
  char32_t out[4];
  for (int b = 1; b < 256; ++b) {
    const char text[] = {char(b), '\0'};
    map.single[b] = Decode(text, out) == 1 ? out[0] : REPLACEMENT;
  }
  // Byte 0 ends a text, so it never reaches the decoder.
  for (int b = 1; b < 256; ++b) {
    for (int t = 1; t < 256; ++t) {
      const char text[] = {char(b), char(t), '\0'};
      const size_t count = Decode(text, out);
      if (count == 1 && out[0] != REPLACEMENT) {
        if (out[0] > 0xffff) {
          error = "a pair decodes beyond the 16-bit plane";
          return false;
        }
        map.lead[b] = true;
        map.pair[b][t] = out[0];
      } else if (count != 2 || out[0] != map.single[b] || out[1] != map.single[t]) {
        char where[64];
        snprintf(where, sizeof where, "pair %02x %02x decodes to %zu code points", b, t, count);
        error = where;
        return false;
      }
    }
  }
  return true;
}
