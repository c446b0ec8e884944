// data_folder.h -- finding the folder that holds the game's data/ and making it the working folder.
#pragma once

#include <string>

// Tries, in order: option (--data), $VARNOX_DATA_DIR, the install prefix's share/varnox (from the
// executable's real location), the executable's folder and its two parents, the working folder.
// The first that holds a readable data/ becomes the working folder, so the game's ./data/ paths
// work from anywhere. False after one line on stderr naming every place tried (or, for an
// explicit --data, what is wrong with it).
bool EnterDataFolder(const std::string& option, const char* program);

// The game's data as the game's own paths name it, from the working folder EnterDataFolder set.
constexpr char GAME_DATA_FOLDER[] = "./data";
