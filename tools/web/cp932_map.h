// cp932_map.h -- every CP932 byte and byte pair as the desktop decoder reads it, for the web tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Cp932Map {
  std::array<char32_t, 256> single{};  // each byte on its own (U+FFFD: a lead byte or no character)
  std::array<bool, 256> lead{};        // starts at least one two-byte character
  std::array<std::array<char32_t, 256>, 256> pair{};  // 0: the pair is no character
};

// Reads the map from the desktop decoder. False, with the reason, when a pair decodes in a way the
// table cannot express (anything but one character, or the two bytes each on their own).
bool ReadCp932Map(Cp932Map& map, std::string& error);
