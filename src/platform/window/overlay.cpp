// overlay.cpp -- composing the hit area, the pause screen, notices and the banner over a copy of
// the frame.
#include "overlay.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "hitbox.h"
#include "platform/canvas.h"
#include "platform/font.h"

namespace {

constexpr int TITLE_SIZE = 16;
constexpr int LINE_SIZE = 12;
constexpr int PAUSED_TITLE_Y = 96;  // above the stage banner the game shows at the start of play
constexpr int PAUSED_LINE_GAP = 8;
constexpr int BOX_PADDING = 3;
constexpr int NOTICE_BOTTOM_GAP = 40;
constexpr uint32_t TEXT_COLOUR = 0xffffff;
constexpr uint32_t EDGE_COLOUR = 0x000000;
constexpr uint32_t BOX_COLOUR = 0x101018;
constexpr int DIM_SHARE = 96;   // of 256: how much of the frame shows through while paused
constexpr int BOX_SHARE = 176;  // of 256: how dark a text box is

bool paused = false;
std::string pauseHint;
std::string pauseDetail;
std::string notice;
uint32_t noticeUntil = 0;
std::string banner;
uint32_t composed[CANVAS_WIDTH * CANVAS_HEIGHT];

// A notice posted from another thread, taken up at the next composition.
std::mutex postedMutex;
std::string postedNotice;
uint32_t postedDuration = 0;
bool posted = false;

void TakePostedNotice(uint32_t nowMs) {
  std::lock_guard lock(postedMutex);
  if (!posted) return;
  posted = false;
  notice = std::move(postedNotice);
  noticeUntil = nowMs + postedDuration;
}

uint32_t Scale(uint32_t pixel, int share) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((((pixel >> shift) & 0xff) * uint32_t(share)) >> 8) << shift;
  return out;
}

uint32_t Mix(uint32_t top, uint32_t under, int alpha) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t t = (top >> shift) & 0xff, u = (under >> shift) & 0xff;
    out |= ((t * uint32_t(alpha) + u * uint32_t(255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

int TextWidth(const std::string& text, int size) {
  int width = 0;
  for (unsigned char c : text)
    if (const Glyph* glyph = FontGlyph(c, size)) width += glyph->advance;
  return width;
}

void Plot(int x, int y, uint32_t rgb, int alpha) {
  if (x < 0 || y < 0 || x >= CANVAS_WIDTH || y >= CANVAS_HEIGHT) return;
  uint32_t& pixel = composed[y * CANVAS_WIDTH + x];
  pixel = Mix(rgb, pixel, alpha);
}

void DrawPass(const std::string& text, int x, int y, int size, uint32_t rgb) {
  const int baseline = y + FontAscender(size);
  for (unsigned char c : text) {
    const Glyph* glyph = FontGlyph(c, size);
    if (glyph == nullptr) continue;
    for (int row = 0; row < glyph->height; ++row)
      for (int col = 0; col < glyph->width; ++col)
        if (const uint8_t coverage = glyph->coverage[row * glyph->width + col])
          Plot(x + glyph->left + col, baseline - glyph->top + row, rgb, coverage);
    x += glyph->advance;
  }
}

// White text with a one-pixel dark edge, so it reads over any part of the stage.
void DrawText(const std::string& text, int x, int y, int size) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) DrawPass(text, x + dx, y + dy, size, EDGE_COLOUR);
  DrawPass(text, x, y, size, TEXT_COLOUR);
}

void DrawCentred(const std::string& text, int y, int size) {
  DrawText(text, (CANVAS_WIDTH - TextWidth(text, size)) / 2, y, size);
}

void DarkenBox(int x, int y, int w, int h) {
  for (int row = std::max(0, y); row < std::min(CANVAS_HEIGHT, y + h); ++row)
    for (int col = std::max(0, x); col < std::min(CANVAS_WIDTH, x + w); ++col) {
      uint32_t& pixel = composed[row * CANVAS_WIDTH + col];
      pixel = Mix(BOX_COLOUR, pixel, BOX_SHARE);
    }
}

// A line of text on a dark box, centred (x < 0) or from x.
void DrawBoxedLine(const std::string& text, int x, int y) {
  const int width = TextWidth(text, LINE_SIZE);
  if (x < 0) x = (CANVAS_WIDTH - width) / 2;
  DarkenBox(x - BOX_PADDING, y - BOX_PADDING, width + 2 * BOX_PADDING,
            LINE_SIZE + 2 * BOX_PADDING);
  DrawText(text, x, y, LINE_SIZE);
}

void DrawPauseScreen() {
  for (uint32_t& pixel : composed) pixel = Scale(pixel, DIM_SHARE);
  DrawCentred("PAUSED", PAUSED_TITLE_Y, TITLE_SIZE);
  int y = PAUSED_TITLE_Y + TITLE_SIZE + PAUSED_LINE_GAP;
  for (const std::string* line : {&pauseHint, &pauseDetail}) {
    if (line->empty()) continue;
    DrawCentred(*line, y, LINE_SIZE);
    y += LINE_SIZE + PAUSED_LINE_GAP;
  }
}

}  // namespace

void OverlaySetPaused(bool on) { paused = on; }

void OverlaySetPauseHint(const char* hint) { pauseHint = hint != nullptr ? hint : ""; }
void OverlaySetPauseDetail(const char* detail) { pauseDetail = detail != nullptr ? detail : ""; }

void OverlayNotice(const char* text, uint32_t nowMs) {
  notice = text != nullptr ? text : "";
  noticeUntil = nowMs + OVERLAY_NOTICE_MS;
}

void OverlaySetBanner(const char* text) { banner = text != nullptr ? text : ""; }

void OverlayPostNotice(const char* text, uint32_t durationMs) {
  std::lock_guard lock(postedMutex);
  postedNotice = text != nullptr ? text : "";
  postedDuration = durationMs;
  posted = true;
}

const uint32_t* OverlayCompose(const uint32_t* frame, uint32_t nowMs) {
  TakePostedNotice(nowMs);
  const bool showNotice = !notice.empty() && int32_t(noticeUntil - nowMs) > 0;
  HitArea hitArea{};
  const bool showHitArea = HitAreaToDraw(hitArea);
  const bool texts = FontReady() && (paused || showNotice || !banner.empty());
  if (!texts && !showHitArea) return frame;
  std::memcpy(composed, frame, sizeof composed);
  if (showHitArea) DrawHitArea(composed, hitArea);
  if (!texts) return composed;
  if (paused) DrawPauseScreen();
  // At the bottom edge: the top holds the game's lives and score, which a replay's viewer wants.
  if (!banner.empty())
    DrawBoxedLine(banner, BOX_PADDING + 1, CANVAS_HEIGHT - LINE_SIZE - BOX_PADDING - 1);
  if (showNotice)
    DrawBoxedLine(notice, -1, CANVAS_HEIGHT - NOTICE_BOTTOM_GAP);
  return composed;
}
