// font.h -- the Japanese gothic font found through fontconfig, and its cached glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One rendered glyph: coverage 0-255 per pixel, placed relative to the pen on the baseline.
struct Glyph {
  int left = 0;     // from the pen to the bitmap's left column
  int top = 0;      // from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  int advance = 0;  // pen movement in pixels
  const uint8_t* coverage = nullptr;  // width * height bytes, row by row
};

// Remembers the search's answer in the file at path (read directly, written through save, which
// replaces it atomically), so that a start whose fonts and fontconfig setup have not changed skips
// fontconfig. Called before the font is first needed; without it every start searches.
void FontRememberIn(const std::string& path, std::function<void(const std::string& text)> save);

// Starts finding and opening the font on a thread of its own, so that fontconfig's work overlaps
// the window's opening; FontReady then waits for it.
void FontPrepare();

// Finds and opens the font on first use. False (after one line on stderr) when there is none.
bool FontReady();

// The glyph of a code point at a pixel size, rendered on first use and kept for the run.
// Null when the font has no glyph for it.
const Glyph* FontGlyph(char32_t codepoint, int size);

// Glyphs rendered so far: drawing a text that shows none for the first time allocates nothing.
int FontGlyphCount();

// Pixels from the top of a line (the ascender line) down to the baseline at a pixel size.
int FontAscender(int size);
