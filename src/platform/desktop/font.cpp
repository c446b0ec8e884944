// font.cpp -- finds the Japanese gothic font with fontconfig and renders glyphs with FreeType.
//
// The search's answer is remembered in a file the program names (font_location.h): while nothing
// fontconfig reads has changed, a start opens that font directly and never starts fontconfig.
//
// Glyphs are rendered hinted and monochrome: at 16 px the strokes land on whole pixels with hard
// edges, which suits the game's pixel art. Each (code point, size) is rendered once and kept, so
// drawing a text that was drawn before allocates nothing.
#include "platform/font.h"

#include "base/regular_file.h"
#include "font_location.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <strings.h>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Families tried in order before any font that covers Japanese.
const char* const PREFERRED_FAMILIES[] = {"VL Gothic", "IPAGothic"};
const char JAPANESE_LANG[] = "ja";
constexpr int FT_PIXEL_SHIFT = 6;  // FreeType's 26.6 fixed point
constexpr int FT_HALF_PIXEL = 32;
constexpr int BITS_PER_BYTE = 8;
constexpr uint8_t FULL_COVERAGE = 255;
// Rendered as soon as the font opens, so that a changing score or label never renders (and
// allocates) in the middle of a scene: printable ASCII at the size the game's texts use.
constexpr char32_t WARM_FIRST = 0x20;
constexpr char32_t WARM_LAST = 0x7e;
constexpr int WARM_SIZE = 16;

// What opening the font gave: whether it opened, and the text that remembers a new search's
// answer (empty when there is nothing to write down).
struct Opened {
  bool found = false;
  std::string remember;
};

struct CachedGlyph {
  Glyph glyph;
  std::vector<uint8_t> bits;
};

enum class FontState { Unknown, Ready, Missing };

FontState fontState = FontState::Unknown;
FT_Library library = nullptr;
FT_Face face = nullptr;
int faceSize = 0;
std::unordered_map<uint64_t, CachedGlyph> glyphs;
std::string rememberedPath;  // FontRememberIn's file, empty when none
std::function<void(const std::string&)> saveRemembered;
std::future<Opened> opening;  // FontPrepare's thread, until FontReady takes its answer
// Writes a new answer down, so that the game never waits for the disk; joined at exit, before the
// globals above go.
std::jthread saving;

// FreeType reads the font through a stream on a file opened without blocking and checked to be a
// regular file: a remembered or configured path naming a FIFO or a device must never hang a start.
unsigned long ReadFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  FILE* file = static_cast<FILE*>(stream->descriptor.pointer);
  if (fseek(file, long(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;  // a seek: 0 is success
  return count == 0 ? 0 : fread(buffer, 1, count, file);
}

void CloseFontStream(FT_Stream stream) {
  fclose(static_cast<FILE*>(stream->descriptor.pointer));
  delete stream;  // FreeType never frees a stream its caller made, and never uses it after this
}

bool OpenFace(const char* path, int index, FT_Face* opened) {
  std::string error;
  FILE* file = OpenRegularFile(path, &error);
  if (file == nullptr) return false;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) {
    fclose(file);
    return false;
  }
  FT_Stream stream = new FT_StreamRec{};
  stream->size = static_cast<unsigned long>(info.st_size);
  stream->descriptor.pointer = file;
  stream->read = ReadFontStream;
  stream->close = CloseFontStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  return FT_Open_Face(library, &args, index, opened) == 0;  // closes the stream on failure too
}

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  return false;
}

bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(JAPANESE_LANG)) == FcLangEqual;
}

// Asks fontconfig for the best font for one property. fontconfig always answers with some font,
// so the answer is kept only when it really is the family asked for (or covers Japanese).
bool OpenMatch(const char* object, const char* value, FontLocation* found) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return false;
  bool opened = false;
  FcChar8* file = nullptr;
  int index = 0;
  const bool wanted =
      strcmp(object, FC_FAMILY) == 0 ? HasFamily(font, value) : CoversJapanese(font);
  if (wanted && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found->file = reinterpret_cast<const char*>(file);
    found->index = index;
    opened = OpenFace(found->file.c_str(), index, &face);
  }
  FcPatternDestroy(font);
  return opened;
}

// What the search looks for, in order: a remembered answer counts only for the same search.
std::string SearchName() {
  std::string name;
  for (const char* family : PREFERRED_FAMILIES) name += std::string(family) + ", ";
  return name + "lang " + JAPANESE_LANG;
}

// The remembered font, when nothing that could change the search's answer has changed.
bool OpenRemembered(const std::string& search) {
  if (rememberedPath.empty()) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  FontLocation location;
  if (!ReadRegularFile(rememberedPath.c_str(), FONT_LOCATION_MAX_BYTES, &bytes, &error) ||
      !RememberedFontLocation(std::string(bytes.begin(), bytes.end()), search, &location))
    return false;
  FT_Face opened = nullptr;
  if (!OpenFace(location.file.c_str(), location.index, &opened)) return false;
  face = opened;
  return true;
}

// fontconfig is needed only to find the file: its data is released once the face is open. A
// search's answer comes with the text that remembers it (empty when it is not to be remembered),
// made while fontconfig is still up, as its lists are needed.
bool OpenFont(std::string* remember) {
  if (FT_Init_FreeType(&library) != 0) return false;
  const std::string search = SearchName();
  if (OpenRemembered(search)) return true;
  if (!FcInit()) return false;
  bool opened = false;
  FontLocation found;
  for (const char* family : PREFERRED_FAMILIES)
    if (!opened) opened = OpenMatch(FC_FAMILY, family, &found);
  if (!opened) opened = OpenMatch(FC_LANG, JAPANESE_LANG, &found);
  if (opened && !rememberedPath.empty())
    *remember = FontLocationText(search, found, FontconfigWitnesses());
  FcFini();
  return opened;
}

bool UseSize(int size) {
  if (size == faceSize) return true;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return false;
  faceSize = size;
  return true;
}

// Renders one glyph into a cache entry: the monochrome bitmap spread to one byte per pixel.
void Render(char32_t codepoint, CachedGlyph* out) {
  if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph& glyph = out->glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  glyph.advance = int((slot->advance.x + FT_HALF_PIXEL) >> FT_PIXEL_SHIFT);
  out->bits.assign(size_t(glyph.width) * glyph.height, 0);
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? (row[x / BITS_PER_BYTE] >> (BITS_PER_BYTE - 1 - x % BITS_PER_BYTE)) & 1
                           : row[x] != 0;
      out->bits[size_t(y) * glyph.width + x] = set ? FULL_COVERAGE : 0;
    }
  }
  glyph.coverage = out->bits.data();
}

// The cached glyph, rendered now if it is new. The font is open.
const Glyph* CachedGlyphOf(char32_t codepoint, int size) {
  const uint64_t key = uint64_t(size) << 32 | codepoint;
  auto known = glyphs.find(key);
  if (known != glyphs.end()) return &known->second.glyph;
  if (!UseSize(size)) return nullptr;
  CachedGlyph& entry = glyphs[key];
  Render(codepoint, &entry);
  return &entry.glyph;
}

Opened OpenAndWarm() {
  Opened opened;
  opened.found = OpenFont(&opened.remember);
  if (opened.found)
    for (char32_t c = WARM_FIRST; c <= WARM_LAST; ++c) CachedGlyphOf(c, WARM_SIZE);
  return opened;
}

}  // namespace

void FontRememberIn(const std::string& path,
                    std::function<void(const std::string& text)> save) {
  rememberedPath = path;
  saveRemembered = std::move(save);
}

void FontPrepare() {
  if (fontState == FontState::Unknown && !opening.valid())
    opening = std::async(std::launch::async, OpenAndWarm);
}

bool FontReady() {
  if (fontState == FontState::Unknown) {
    Opened opened = opening.valid() ? opening.get() : OpenAndWarm();
    if (!opened.remember.empty()) saving = std::jthread(saveRemembered, std::move(opened.remember));
    fontState = opened.found ? FontState::Ready : FontState::Missing;
    if (fontState == FontState::Missing)
      fprintf(stderr, "varnox: no Japanese font found (VL Gothic, IPAGothic or lang ja); "
                      "texts are not drawn\n");
  }
  return fontState == FontState::Ready;
}

const Glyph* FontGlyph(char32_t codepoint, int size) {
  return FontReady() ? CachedGlyphOf(codepoint, size) : nullptr;
}

int FontGlyphCount() { return FontReady() ? int(glyphs.size()) : 0; }

int FontAscender(int size) {
  if (!FontReady() || !UseSize(size)) return 0;
  return int((face->size->metrics.ascender + FT_HALF_PIXEL) >> FT_PIXEL_SHIFT);
}
