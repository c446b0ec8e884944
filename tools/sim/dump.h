// dump.h -- one frame of the game's state as a line of JSON.
#pragma once

#include <string>

// Appends {"frame": N, every named variable, the live slots of the five pools} and a newline.
// withMap adds "chip" and "spawn": the map's cells row by row from row 0.
void AppendFrameJson(std::string& out, int frame, bool withMap);
