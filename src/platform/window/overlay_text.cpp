// overlay_text.cpp -- text, boxes and dimming for the overlay, blended over the frame's pixels.
#include "overlay_text.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/font.h"

namespace {

// Draws the overlay's text and boxes straight into a frame of CANVAS_WIDTH x CANVAS_HEIGHT pixels
// that the caller passes in. Text goes through DrawPass, which walks the glyphs and hands each
// covered pixel to Plot, and Plot clips it and blends it with Mix. Boxes use the same Mix after
// clipping their own bounds, while dimming scales every pixel. No state is kept between calls, so
// what is drawn later simply lies over what was drawn before.
constexpr uint32_t EDGE_COLOUR = 0x000000;
constexpr uint32_t BOX_COLOUR = 0x101018;
constexpr int DIM_SHARE = 96;   // of 256: how much of the frame shows through while paused
constexpr int BOX_SHARE = 176;  // of 256: how dark a text box is

// Each colour channel is multiplied and shifted down by 8, so at share 96 a full 255 becomes 95.
// The top byte is set to opaque whatever it was.
uint32_t Scale(uint32_t pixel, int share) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((((pixel >> shift) & 0xff) * uint32_t(share)) >> 8) << shift;
  return out;
}

// Alpha runs from 0 (under unchanged) to 255 (top alone); adding 127 before the division rounds to
// nearest.
uint32_t Mix(uint32_t top, uint32_t under, int alpha) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t t = (top >> shift) & 0xff, u = (under >> shift) & 0xff;
    out |= ((t * uint32_t(alpha) + u * uint32_t(255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

void Plot(uint32_t* frame, int x, int y, uint32_t rgb, int alpha) {
  if (x < 0 || y < 0 || x >= CANVAS_WIDTH || y >= CANVAS_HEIGHT) return;
  uint32_t& pixel = frame[y * CANVAS_WIDTH + x];
  pixel = Mix(rgb, pixel, alpha);
}

void DrawPass(uint32_t* frame, const std::string& text, int x, int y, int size, uint32_t rgb) {
  // y is the top of the line, while glyphs are placed from the baseline.
  const int baseline = y + FontAscender(size);
  for (unsigned char c : text) {
    const Glyph* glyph = FontGlyph(c, size);
    // A missing glyph takes no room; OverlayTextWidth skips it too, so measured and drawn widths
    // agree.
    if (glyph == nullptr) continue;
    for (int row = 0; row < glyph->height; ++row)
      for (int col = 0; col < glyph->width; ++col)
        if (const uint8_t coverage = glyph->coverage[row * glyph->width + col])
          Plot(frame, x + glyph->left + col, baseline - glyph->top + row, rgb, coverage);
    x += glyph->advance;
  }
}

}  // namespace

int OverlayTextWidth(const std::string& text, int size) {
  int width = 0;
  for (unsigned char c : text)
    if (const Glyph* glyph = FontGlyph(c, size)) width += glyph->advance;
  return width;
}

void OverlayDrawText(uint32_t* frame, const std::string& text, int x, int y, int size,
                     uint32_t rgb) {
  // The eight shifted dark passes must come first, or they would cover the text itself.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) DrawPass(frame, text, x + dx, y + dy, size, EDGE_COLOUR);
  DrawPass(frame, text, x, y, size, rgb);
}

void OverlayDrawPlainText(uint32_t* frame, const std::string& text, int x, int y, int size,
                          uint32_t rgb) {
  DrawPass(frame, text, x, y, size, rgb);
}

void OverlayDrawCentred(uint32_t* frame, const std::string& text, int y, int size, uint32_t rgb) {
  OverlayDrawText(frame, text, (CANVAS_WIDTH - OverlayTextWidth(text, size)) / 2, y, size, rgb);
}

void OverlayDarkenBox(uint32_t* frame, int x, int y, int w, int h) {
  // Clamping the bounds here lets a box hang over the canvas's edge without writing outside the
  // frame.
  for (int row = std::max(0, y); row < std::min(CANVAS_HEIGHT, y + h); ++row)
    for (int col = std::max(0, x); col < std::min(CANVAS_WIDTH, x + w); ++col) {
      uint32_t& pixel = frame[row * CANVAS_WIDTH + col];
      pixel = Mix(BOX_COLOUR, pixel, BOX_SHARE);
    }
}

void OverlayDim(uint32_t* frame) {
  for (int i = 0; i < CANVAS_WIDTH * CANVAS_HEIGHT; ++i) frame[i] = Scale(frame[i], DIM_SHARE);
}

void OverlayDrawBoxedLine(uint32_t* frame, const std::string& text, int x, int y) {
  const int width = OverlayTextWidth(text, OVERLAY_LINE_SIZE);
  if (x < 0) x = (CANVAS_WIDTH - width) / 2;
  OverlayDarkenBox(frame, x - OVERLAY_BOX_PADDING, y - OVERLAY_BOX_PADDING,
                   width + 2 * OVERLAY_BOX_PADDING, OVERLAY_LINE_SIZE + 2 * OVERLAY_BOX_PADDING);
  OverlayDrawText(frame, text, x, y, OVERLAY_LINE_SIZE);
}

std::vector<std::string> OverlayWrap(const std::string& text, int width, int size) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    const std::string joined = line.empty() ? word : line + " " + word;
    // The test for an empty line lets a word wider than width stand alone and overrun, as words
    // are never split.
    if (!line.empty() && OverlayTextWidth(joined, size) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
