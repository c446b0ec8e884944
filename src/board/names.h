// names.h -- player names: 1 to 12 letters, digits, spaces, '-', '_' or '.', unique ignoring case.
#pragma once

#include <string>
#include <string_view>

namespace board {

constexpr size_t MAX_NAME_LENGTH = 12;

// True for a name the board takes; else error says why (without echoing the name).
bool ValidName(std::string_view name, std::string& error);

// The name as the uniqueness check sees it: ASCII letters in lower case.
std::string NameKey(std::string_view name);

}  // namespace board
