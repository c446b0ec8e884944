// text.cpp -- text drawing in a Japanese gothic font, and the text calls' trace.
#include "cp932.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "canvas.h"
#include "font.h"
#include "platform.h"
#include "platform_state.h"
#include "run_state.h"
#include "text_observer.h"
#include "trace.h"

namespace {

constexpr size_t TEXT_BUFFER_SIZE = 1024;  // formatted texts are cut to fit, terminator included
constexpr int TEXT_SIZE_MAX = 256;

// Stays in force for later texts until changed; both setters refuse anything outside 1 to 256, so
// drawing never sees a zero or negative size.
int textSize = TEXT_SIZE_NORMAL;
// Scratch space that each DrawText call overwrites; only the first count entries belong to the
// current text.
char32_t decoded[TEXT_BUFFER_SIZE];
TextObserver observer;

// Rows run downwards from glyph.top pixels above the baseline: with baseline 30 and top 12, row 0
// lands on y 18.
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
  // Told before the font check, so the observer hears of a text even when no font is ready to draw
  // it.
  if (observer.drawing != nullptr) observer.drawing(x, y, text, color, textSize);
  const size_t count = Cp932Decode(text, decoded, TEXT_BUFFER_SIZE);
  if (!FontReady()) return;
  int penX = x;
  int baseline = y + FontAscender(textSize);
  for (size_t i = 0; i < count; ++i) {
    if (decoded[i] == '\n') {
      penX = x;
      // Lines are spaced by the text size itself: at size 16 the third line's baseline is 32
      // pixels below the first.
      baseline += textSize;
      continue;
    }
    const Glyph* glyph = FontGlyph(decoded[i], textSize);
    // A character without a glyph leaves no gap, since the pen does not move.
    if (!glyph) continue;
    DrawGlyph(*glyph, penX, baseline, color);
    penX += glyph->advance;
  }
}

}  // namespace

void SetTextObserver(const TextObserver& set) { observer = set; }
const TextObserver& GetTextObserver() { return observer; }

int PrintText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
  if (!PlatformRunning() || text == nullptr) return -1;
  // Asked first so that the text is converted for the log only when this call is wanted there.
  if (TraceOn("PrintText"))
    TraceCall("PrintText",
              x, y, Cp932ToJson(text), TraceColour(color), TraceColour(edgeColor));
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
    TraceCall("PrintTextF", x, y, TraceColour(color), Cp932ToJson(text));
  DrawText(x, y, text, color);
  PlatformDrew();
  return 0;
}

int TextSizeNow() { return textSize; }

bool TextSizeFits(int size) { return size > 0 && size <= TEXT_SIZE_MAX; }

// Unlike SetTextSize, this works while the platform is not running and leaves no line in the
// trace.
bool RestoreTextSize(int size) {
  if (!TextSizeFits(size)) return false;
  textSize = size;
  return true;
}

int SetTextSize(int size) {
  if (!PlatformRunning()) return -1;
  TraceCall("SetTextSize", size);
  // The call is already traced here, so a refused size still shows in the log while the old size
  // stays.
  if (size <= 0 || size > TEXT_SIZE_MAX) return -1;
  textSize = size;
  return 0;
}
