// cp932.cpp -- CP932 texts as UTF-8 and as the trace's JSON strings, over the build's decoder.
#include "cp932.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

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

}  // namespace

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
