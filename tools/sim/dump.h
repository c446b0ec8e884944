// dump.h -- one frame of the game's state as a line of JSON.
#pragma once

#include <string>
#include <vector>

// Appends {"frame": N, every named variable, the live slots of the five pools} and a newline.
// withMap adds "chip" and "spawn": the map's cells row by row from row 0.
// only: the names of the variables and pools to write; empty writes all of them.
void AppendFrameJson(std::string& out, int frame, bool withMap,
                     const std::vector<std::string>& only);

// A variable or pool of the dump has this name.
bool IsDumpName(const std::string& name);
