// make_glyph_atlas.cpp -- renders the glyph atlas of the web build with the desktop font code.
//
// The desktop game renders its texts with FreeType from the Japanese gothic font on the system.
// The browser has neither, so this tool draws, through the very same code, every character that
// CP932 decoding can give, or the printable ASCII characters, at each size texts are drawn at
// (platform/text_sizes.h); the web build reads the file back.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "backends/web/glyph_atlas_format.h"
#include "cp932_map.h"
#include "platform/font.h"
#include "platform/text_sizes.h"

namespace {

constexpr char32_t REPLACEMENT = 0xfffd;
constexpr char32_t ASCII_LAST = 0x7f;
constexpr int BITS_PER_BYTE = 8;

struct AtlasSize {
  int size;
  std::set<char32_t> codepoints;
};

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (BITS_PER_BYTE * i)));
}

void PutGlyph(std::vector<uint8_t>& out, char32_t codepoint, const Glyph& glyph) {
  Put(out, codepoint, 4);
  Put(out, uint32_t(glyph.left), 2);
  Put(out, uint32_t(glyph.top), 2);
  Put(out, uint32_t(glyph.width), 2);
  Put(out, uint32_t(glyph.height), 2);
  Put(out, uint32_t(glyph.advance), 2);
  const int pixels = glyph.width * glyph.height;
  std::vector<uint8_t> bits((pixels + BITS_PER_BYTE - 1) / BITS_PER_BYTE, 0);
  for (int i = 0; i < pixels; ++i)
    if (glyph.coverage[i]) bits[i / BITS_PER_BYTE] |= uint8_t(0x80 >> (i % BITS_PER_BYTE));
  out.insert(out.end(), bits.begin(), bits.end());
}

std::set<char32_t> Cp932Characters(const Cp932Map& map) {
  std::set<char32_t> codes{REPLACEMENT};
  for (int b = 1; b < 256; ++b) {
    codes.insert(map.single[b]);
    for (int t = 1; t < 256; ++t)
      if (map.pair[b][t]) codes.insert(map.pair[b][t]);
  }
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUT.bin\n", argv[0]);
    return 2;
  }
  static Cp932Map map;
  std::string error;
  if (!ReadCp932Map(map, error)) {
    fprintf(stderr, "varnox-glyph-atlas: %s\n", error.c_str());
    return 1;
  }
  if (!FontReady()) return 1;
  std::vector<AtlasSize> sizes;
  for (const TextSize& text : TEXT_SIZES) {
    AtlasSize& entry = sizes.emplace_back(AtlasSize{text.size, {REPLACEMENT}});
    if (text.characters == TextCharacters::Cp932)
      entry.codepoints = Cp932Characters(map);
    else
      for (char32_t c = 1; c <= ASCII_LAST; ++c) entry.codepoints.insert(c);
  }

  std::vector<uint8_t> out(GLYPH_ATLAS_MAGIC, GLYPH_ATLAS_MAGIC + sizeof GLYPH_ATLAS_MAGIC);
  Put(out, GLYPH_ATLAS_VERSION, 4);
  Put(out, uint32_t(sizes.size()), 4);
  for (const AtlasSize& entry : sizes) {
    Put(out, uint32_t(entry.size), 4);
    Put(out, uint32_t(FontAscender(entry.size)), 4);
    Put(out, uint32_t(entry.codepoints.size()), 4);
    for (char32_t c : entry.codepoints) {
      const Glyph* glyph = FontGlyph(c, entry.size);
      if (!glyph) {
        fprintf(stderr, "varnox-glyph-atlas: no glyph for U+%04X\n", unsigned(c));
        return 1;
      }
      PutGlyph(out, c, *glyph);
    }
  }
  FILE* file = fopen(argv[1], "wb");
  if (!file || fwrite(out.data(), 1, out.size(), file) != out.size() || fclose(file) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
