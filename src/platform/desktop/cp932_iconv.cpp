// cp932_iconv.cpp -- CP932 bytes to code points through the system's iconv (the desktop build).
#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "platform/cp932.h"

namespace {

constexpr char32_t REPLACEMENT = 0xfffd;
constexpr size_t UTF32_BYTES = 4;

iconv_t Cp932Converter() {
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  return converter;
}

}  // namespace

size_t Cp932Decode(const char* text, char32_t* out, size_t capacity) {
  if (!text || capacity == 0) return 0;
  const iconv_t converter = Cp932Converter();
  if (converter == iconv_t(-1)) return 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t inLeft = strlen(text);
  char* outBytes = reinterpret_cast<char*>(out);
  size_t outLeft = capacity * UTF32_BYTES;
  while (inLeft > 0 && outLeft >= UTF32_BYTES) {
    if (iconv(converter, &in, &inLeft, &outBytes, &outLeft) != size_t(-1)) break;
    // A full output cuts the rest, also when iconv stopped at a bad byte with no room left.
    if (errno == E2BIG || outLeft < UTF32_BYTES) break;
    // A byte that is no CP932 (or a lead byte cut off at the end): U+FFFD, then go on after it.
    for (size_t b = 0; b < UTF32_BYTES; ++b) outBytes[b] = char(REPLACEMENT >> (8 * b) & 0xff);
    outBytes += UTF32_BYTES;
    outLeft -= UTF32_BYTES;
    ++in;
    --inLeft;
  }
  const size_t count = capacity - outLeft / UTF32_BYTES;
  // iconv wrote little-endian bytes; read them back as numbers whatever the machine's order.
  for (size_t i = 0; i < count; ++i) {
    unsigned char bytes[UTF32_BYTES];
    memcpy(bytes, &out[i], UTF32_BYTES);
    out[i] = char32_t(bytes[0]) | char32_t(bytes[1]) << 8 | char32_t(bytes[2]) << 16 |
             char32_t(bytes[3]) << 24;
  }
  return count;
}
