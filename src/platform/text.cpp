// text.cpp -- text drawing in a Japanese gothic font, CP932 decoding, and the text calls' trace.
#include "text.h"

#include <errno.h>
#include <iconv.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "canvas.h"
#include "font.h"
#include "lifecycle.h"
#include "platform.h"
#include "trace.h"

namespace {

constexpr size_t TEXT_BUFFER_SIZE = 1024;  // formatted texts are cut to fit, terminator included
constexpr int TEXT_SIZE_DEFAULT = 16;
constexpr int TEXT_SIZE_MAX = 256;
constexpr char32_t REPLACEMENT = 0xfffd;
constexpr size_t UTF32_BYTES = 4;

int textSize = TEXT_SIZE_DEFAULT;
char32_t decoded[TEXT_BUFFER_SIZE];

iconv_t Cp932Converter() {
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  return converter;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xc0 | c >> 6);
    out += char(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += char(0xe0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3f));
    out += char(0x80 | (c & 0x3f));
  } else {
    out += char(0xf0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3f));
    out += char(0x80 | (c >> 6 & 0x3f));
    out += char(0x80 | (c & 0x3f));
  }
}

// One code point of a JSON string: quotes, backslashes and control characters escaped.
void AppendJson(std::string& out, char32_t c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20 || c == 0x7f) {
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
        out += escaped;
      } else {
        AppendUtf8(out, c);
      }
  }
}

// Kept from one call to the next, so that tracing texts allocates nothing once they have grown.
std::u32string jsonCodes;
std::string jsonText;

void DrawGlyph(const Glyph& glyph, int penX, int baseline, unsigned color) {
  for (int row = 0; row < glyph.height; ++row)
    for (int col = 0; col < glyph.width; ++col) {
      const uint8_t coverage = glyph.coverage[row * glyph.width + col];
      if (coverage) CanvasBlendPixel(penX + glyph.left + col, baseline - glyph.top + row, color,
                                     coverage);
    }
}

// Draws text with the top of its first line (the ascender line) at y.
void DrawText(int x, int y, const char* text, unsigned color) {
  const size_t count = Cp932Decode(text, decoded, TEXT_BUFFER_SIZE);
  if (!FontReady()) return;
  int penX = x;
  int baseline = y + FontAscender(textSize);
  for (size_t i = 0; i < count; ++i) {
    if (decoded[i] == '\n') {
      penX = x;
      baseline += textSize;
      continue;
    }
    const Glyph* glyph = FontGlyph(decoded[i], textSize);
    if (!glyph) continue;
    DrawGlyph(*glyph, penX, baseline, color);
    penX += glyph->advance;
  }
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

std::string Cp932ToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  std::u32string codes(strlen(text), U'\0');
  codes.resize(Cp932Decode(text, codes.data(), codes.size()));
  for (char32_t c : codes) AppendUtf8(out, c);
  return out;
}

const char* Cp932ToJson(const char* text) {
  jsonCodes.resize(text ? strlen(text) : 0);
  jsonCodes.resize(Cp932Decode(text, jsonCodes.data(), jsonCodes.size()));
  jsonText = '"';
  for (char32_t c : jsonCodes) AppendJson(jsonText, c);
  jsonText += '"';
  return jsonText.c_str();
}

int PrintText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
  if (!PlatformRunning() || text == nullptr) return -1;
  if (TraceOn("PrintText"))
    TraceCall("PrintText",
              {x, y, Cp932ToJson(text), TraceColour(color), TraceColour(edgeColor)});
  DrawText(x, y, text, color);
  PlatformDrew();
  return 0;
}

int PrintTextF(int x, int y, unsigned color, const char* format, ...) {
  if (!PlatformRunning() || format == nullptr) return -1;
  char text[TEXT_BUFFER_SIZE];
  va_list values;
  va_start(values, format);
  vsnprintf(text, sizeof text, format, values);
  va_end(values);
  // The formatted text stands in place of the format and its values.
  if (TraceOn("PrintTextF"))
    TraceCall("PrintTextF", {x, y, TraceColour(color), Cp932ToJson(text)});
  DrawText(x, y, text, color);
  PlatformDrew();
  return 0;
}

int SetTextSize(int size) {
  if (!PlatformRunning()) return -1;
  TraceCall("SetTextSize", {size});
  if (size <= 0 || size > TEXT_SIZE_MAX) return -1;
  textSize = size;
  return 0;
}
