// state_file.h -- a saved state as a file: which build made it, the frame it starts with, the
// state, and a checksum. docs/formats.md describes the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes for a saved state (saved_state.h) made by the given version of the game.
std::string StateFileBytes(const std::vector<uint8_t>& state, const std::string& version);

// Reads a state file's bytes. False with a line saying why when the file is not a whole, intact
// state file of this version and layout; state is then left alone. The state's values themselves
// are checked when it is restored (RestoreState).
bool ParseStateFile(const uint8_t* bytes, size_t size, const std::string& version,
                    std::vector<uint8_t>& state, std::string& why);

// The largest state file this build reads.
size_t StateFileMostBytes();
