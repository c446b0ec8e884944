// font_atlas.cpp -- the web build's font: glyphs from the atlas rendered at build time by the
// desktop font code (tools/web/make_glyph_atlas.cpp), so texts draw pixel for pixel as on the
// desktop. A glyph's bits are spread to coverage bytes on its first use and kept for the run.
#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "glyph_atlas_format.h"
#include "platform/font.h"

namespace {

const char ATLAS_PATH[] = "./varnox/glyphs.bin";
constexpr int BITS_PER_BYTE = 8;
constexpr uint8_t FULL_COVERAGE = 255;

struct AtlasGlyph {
  Glyph glyph;
  size_t bitsOffset = 0;
  std::vector<uint8_t> coverage;  // filled on first use
};

enum class FontState { Unknown, Ready, Missing };

FontState fontState = FontState::Unknown;
// The whole file stays in memory, because Expand reads a glyph's bits from here long after
// IndexAtlas has run.
std::vector<uint8_t> atlas;
std::unordered_map<uint64_t, AtlasGlyph> glyphs;
std::unordered_map<int, int> ascenders;

// The size fills the upper 32 bits and the code point the lower, so size 16 with U+0041 gives
// 0x1000000041 and no two pairs share a key.
uint64_t Key(char32_t codepoint, int size) { return uint64_t(uint32_t(size)) << 32 | codepoint; }

// Reads little-endian numbers from the atlas; false once past its end.
struct Reader {
  size_t at = 0;
  bool ok = true;
  // A read past the end returns 0 and leaves the position alone, so callers may read several
  // fields and test ok afterwards.
  uint32_t Take(int bytes) {
    uint32_t value = 0;
    if (at + bytes > atlas.size()) {
      ok = false;
      return 0;
    }
    for (int i = 0; i < bytes; ++i) value |= uint32_t(atlas[at + i]) << (BITS_PER_BYTE * i);
    at += bytes;
    return value;
  }
  // Narrowing to 16 bits first restores the sign: 0xFFFE reads as -2, not 65534.
  int Signed16() { return int16_t(uint16_t(Take(2))); }
};

bool ReadAtlasFile() {
  FILE* file = fopen(ATLAS_PATH, "rb");
  if (!file) return false;
  uint8_t chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) atlas.insert(atlas.end(), chunk, chunk + got);
  fclose(file);
  return true;
}

bool IndexAtlas() {
  if (atlas.size() < sizeof GLYPH_ATLAS_MAGIC ||
      !std::equal(GLYPH_ATLAS_MAGIC, GLYPH_ATLAS_MAGIC + sizeof GLYPH_ATLAS_MAGIC, atlas.begin()))
    return false;
  Reader in{sizeof GLYPH_ATLAS_MAGIC};
  if (in.Take(4) != GLYPH_ATLAS_VERSION) return false;
  const uint32_t sizes = in.Take(4);
  // Testing ok here and in the inner loop ends the walk at a truncated file, whatever the counts
  // claim.
  for (uint32_t s = 0; s < sizes && in.ok; ++s) {
    const int size = int(in.Take(4));
    ascenders[size] = int(in.Take(4));
    const uint32_t count = in.Take(4);
    for (uint32_t g = 0; g < count && in.ok; ++g) {
      const char32_t codepoint = in.Take(4);
      AtlasGlyph entry;
      entry.glyph.left = in.Signed16();
      entry.glyph.top = in.Signed16();
      entry.glyph.width = int(in.Take(2));
      entry.glyph.height = int(in.Take(2));
      entry.glyph.advance = in.Signed16();
      entry.bitsOffset = in.at;
      // Steps over the bits, rounded up to whole bytes: a 5 x 7 glyph has 35 bits and takes (35 +
      // 7) / 8 = 5 bytes.
      in.at += (size_t(entry.glyph.width) * entry.glyph.height + BITS_PER_BYTE - 1) / BITS_PER_BYTE;
      // Expand indexes the atlas without a bounds check and relies on this one.
      if (in.at > atlas.size()) in.ok = false;
      glyphs[Key(codepoint, size)] = std::move(entry);
    }
  }
  return in.ok;
}

void Expand(AtlasGlyph& entry) {
  const size_t pixels = size_t(entry.glyph.width) * entry.glyph.height;
  entry.coverage.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t bits = atlas[entry.bitsOffset + i / BITS_PER_BYTE];
    // The first pixel is the highest bit: pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
    entry.coverage[i] = (bits >> (BITS_PER_BYTE - 1 - i % BITS_PER_BYTE)) & 1 ? FULL_COVERAGE : 0;
  }
  // Points into the entry's own vector, which must not be resized from now on.
  entry.glyph.coverage = entry.coverage.data();
}

}  // namespace

bool FontReady() {
  // The file is tried once; a failure is remembered, so the message appears once and half-filled
  // maps are never consulted.
  if (fontState == FontState::Unknown) {
    fontState = ReadAtlasFile() && IndexAtlas() ? FontState::Ready : FontState::Missing;
    if (fontState == FontState::Missing)
      fprintf(stderr, "varnox: cannot read the glyph atlas %s; texts are not drawn\n", ATLAS_PATH);
  }
  return fontState == FontState::Ready;
}

const Glyph* FontGlyph(char32_t codepoint, int size) {
  if (!FontReady()) return nullptr;
  auto found = glyphs.find(Key(codepoint, size));
  if (found == glyphs.end()) return nullptr;
  AtlasGlyph& entry = found->second;
  // A glyph without pixels, such as a space, skips this but is still returned for its advance. Map
  // entries do not move, so the pointer stays good.
  if (!entry.glyph.coverage && entry.glyph.width * entry.glyph.height > 0) Expand(entry);
  return &entry.glyph;
}

int FontAscender(int size) {
  if (!FontReady()) return 0;
  auto found = ascenders.find(size);
  return found == ascenders.end() ? 0 : found->second;
}
