// names.h -- player names: 1 to 12 letters, digits, spaces, '-', '_' or '.', with at least one
// letter or digit, unique as look-alikes (case, 0/O, 1/I/l, 5/S, spaces and punctuation aside).
#pragma once

#include <string>
#include <string_view>

namespace board {

constexpr size_t MAX_NAME_LENGTH = 12;

// True for a name the board takes; else error says why (without echoing the name).
bool ValidName(std::string_view name, std::string& error);

// The name as moderation finds it (ban NAME): ASCII letters in lower case.
std::string NameKey(std::string_view name);

// The name as the uniqueness check sees it: its letters and digits only, in lower case, with the
// look-alikes made one ("0LIVER" and "Oliver", "BiII" and "Bill", "ACE." and "A-CE" fold alike).
// The schema's migration spells the same in SQL for the names there were.
std::string FoldName(std::string_view name);

}  // namespace board
