// translation.h -- the game's own Japanese texts shown in English at presentation, from a table.
//
// The game draws its texts into the canvas as they are; the shell notes where (text_observer.h)
// with the pixels they covered, and the composed copy shows the English reading there instead.
// Only the window does this: the canvas, the runner, the dumps and the traces keep the game's own.
#pragma once

#include <cstdint>
#include <string>

#include "preferences.h"

// English for LANGUAGE_EN, the game's own for LANGUAGE_JA; LANGUAGE_AUTO follows the locale
// (LC_ALL, LC_MESSAGES, LANG: ja* is Japanese, anything else English).
void ShowGameTextsIn(Language language);
bool GameTextsInEnglish();

// The English reading of one of the game's texts (CP932 bytes, formatted), or "" when the table
// has none.
std::string EnglishOf(const char* text);

// Over the composed copy of the frame: the texts of this canvas in English. True when it drew.
bool DrawTranslations(uint32_t* frame);
