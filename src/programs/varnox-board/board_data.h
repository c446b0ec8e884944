// board_data.h -- where the verifier finds the game's data/.
#pragma once

#include <string>

// The absolute folder holding data/: option (--data) when given, else the first of the install
// prefix's share/varnox-board and share/varnox, the program's folder and its two parents (a
// build in the source tree). Empty after one line on stderr when there is none.
std::string FindBoardData(const std::string& option);
