// options_lines.h -- the options screen's lines made from the settings table: one for each setting
// saved when the player changes it in play, with the table's label and bounds.
#pragma once

#include <string>
#include <vector>

#include "platform/window/options_screen.h"

// The lines of the table's sections in the order given (the desktop: sound, window, keys, pad).
std::vector<OptionsLine> OptionsLinesOf(const std::vector<std::string>& sections);

// The desktop's screen: every setting a player changes in play, the sound first.
std::vector<OptionsLine> DesktopOptionsLines();
