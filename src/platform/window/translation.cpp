// translation.cpp -- the table of the game's texts and their English readings, and drawing them
// over the pixels the Japanese covered.
#include "translation.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "overlay_text.h"
#include "platform/canvas.h"
#include "platform/text_observer.h"

namespace {

// A text's start in CP932 and its reading; what follows the start (a number) is kept.
struct Reading {
  const char* start;
  const char* english;
};
constexpr Reading TABLE[] = {
    // "残機ボーナス : " (lives bonus)
    {"\x8e\x63\x8b\x40\x83\x7b\x81\x5b\x83\x69\x83\x58\x20\x3a\x20", "Lives bonus : "},
    // "ボス破壊ボーナス : " (boss destruction bonus)
    {"\x83\x7b\x83\x58\x94\x6a\x89\xf3\x83\x7b\x81\x5b\x83\x69\x83\x58\x20\x3a\x20",
     "Boss destruction bonus : "},
    // "合計 得点 : " (total score)
    {"\x8d\x87\x8c\x76\x20\x93\xbe\x93\x5f\x20\x3a\x20", "Total score : "},
    // "自機を選択してください" (please choose your ship)
    {"\x8e\xa9\x8b\x40\x82\xf0\x91\x49\x91\xf0\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2",
     "Choose your ship"},
    // "データ読み込み中" (loading data)
    {"\x83\x66\x81\x5b\x83\x5e\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86", "Loading data"},
};

constexpr int ROWS_ABOVE = 1;  // the rows a text's glyphs may reach, around its size
constexpr int ROWS_BELOW = 4;
constexpr int SMALL_SIZE = 12;  // for a reading too wide for the line at the game's size
constexpr int RIGHT_MARGIN = 4;

struct Shown {
  int x, y, size, top, rows;
  uint32_t rgb;
  std::string english;
  std::vector<uint32_t> under;  // the canvas rows the text covers, as they were before it
};

bool english = false;
std::vector<Shown> shown;

void Drawing(int x, int y, const char* text, unsigned colour, int size) {
  std::string reading = EnglishOf(text);
  if (reading.empty()) return;
  Shown item{x, y, size, std::max(0, y - ROWS_ABOVE), 0, colour & 0xffffff, std::move(reading), {}};
  const int bottom = std::min(CANVAS_HEIGHT, y + size + ROWS_BELOW);
  if (bottom <= item.top) return;
  item.rows = bottom - item.top;
  const uint32_t* pixels = CanvasPixels() + item.top * CANVAS_WIDTH;
  item.under.assign(pixels, pixels + item.rows * CANVAS_WIDTH);
  shown.push_back(std::move(item));
}

void Cleared() { shown.clear(); }

bool LocaleIsJapanese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return strncmp(value, "ja", 2) == 0;
  }
  return false;
}

}  // namespace

void ShowGameTextsIn(Language language) {
  english = language == LANGUAGE_EN || (language == LANGUAGE_AUTO && !LocaleIsJapanese());
  shown.clear();
  TextObserver observer;
  if (english) {
    observer.drawing = Drawing;
    observer.cleared = Cleared;
  }
  SetTextObserver(observer);
}

bool GameTextsInEnglish() { return english; }

std::string EnglishOf(const char* text) {
  for (const Reading& reading : TABLE) {
    const size_t length = strlen(reading.start);
    if (strncmp(text, reading.start, length) == 0) return reading.english + std::string(text + length);
  }
  return "";
}

bool DrawTranslations(uint32_t* frame) {
  if (!english || shown.empty()) return false;
  for (const Shown& item : shown)
    std::copy(item.under.begin(), item.under.end(), frame + item.top * CANVAS_WIDTH);
  for (const Shown& item : shown) {
    const int room = CANVAS_WIDTH - RIGHT_MARGIN - item.x;
    const int size = OverlayTextWidth(item.english, item.size) <= room ? item.size : SMALL_SIZE;
    OverlayDrawPlainText(frame, item.english, item.x, item.y, size, item.rgb);
  }
  return true;
}
