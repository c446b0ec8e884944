// final_dump.h -- --dump-final: the game's state as it ends, as one line of the runner's dump.
#pragma once

#include <string>

// Writes {"frame": last presented frame, every variable and pool} to path ("-": standard output).
// False with error set when it cannot be written.
bool WriteFinalDump(const std::string& path, std::string& error);
