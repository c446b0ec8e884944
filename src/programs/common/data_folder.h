// data_folder.h -- the one search for the folder that holds the game's data/, for every program.
#pragma once

#include <string>
#include <vector>

#include "platform/game_data.h"

// The absolute folder holding a readable data/: option (--data) when given; else the first of
// $VARNOX_DATA_DIR, the install prefix's share/NAME for each of shareNames (from the executable's
// real location), the executable's folder and its two parents (a build folder: CMake links the
// source's data/ into it; or a build in the source tree), the working folder. Empty after one
// line on stderr naming every place tried (or, for an explicit --data, what is wrong with it).
std::string FindDataFolder(const std::string& option, const char* program,
                           const std::vector<std::string>& shareNames = {"varnox"});

// FindDataFolder, then makes that folder the working folder, so that the game's ./data/ paths
// work from anywhere. False after one line on stderr.
bool EnterDataFolder(const std::string& option, const char* program);
