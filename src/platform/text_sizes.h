// text_sizes.h -- every size texts are drawn at, by the game and by the overlay. The page's glyph
// atlas holds these sizes alone (tools/web/make_glyph_atlas.cpp): on the page a text of any other
// size draws nothing, so a new size is added here.
#pragma once

constexpr int TEXT_SIZE_NORMAL = 16;   // the game's texts, and the size until SetTextSize
constexpr int TEXT_SIZE_WARNING = 30;  // the boss warning
constexpr int TEXT_SIZE_SMALL = 12;    // the overlay's lines: pause screen, notices, banner

// The characters the atlas holds at a size: every one CP932 decoding can give, or printable ASCII.
enum class TextCharacters { Cp932, Ascii };
struct TextSize {
  int size;
  TextCharacters characters;
};
constexpr TextSize TEXT_SIZES[] = {
    {TEXT_SIZE_NORMAL, TextCharacters::Cp932},
    {TEXT_SIZE_WARNING, TextCharacters::Ascii},
    {TEXT_SIZE_SMALL, TextCharacters::Ascii},
};
