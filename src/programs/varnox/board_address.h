// board_address.h -- which score boards the game talks to, and what a player name may be.
//
// A board is reached over https (TLS verified) anywhere, or over plain http only on this machine
// (127.0.0.1, ::1, localhost), where nothing travels over a network.
#pragma once

#include <string>

namespace board_client {

// True when url names a board the game may use; otherwise problem says why, in a few words.
bool CheckBoardUrl(const std::string& url, std::string& problem);

// True when name is one the board takes: 1 to 12 letters, digits, spaces, '-', '_' or '.'.
bool CheckBoardName(const std::string& name, std::string& problem);

// The board's url without a trailing '/', ready for "/api/v1/...".
std::string BoardBase(const std::string& url);

// True when both urls have the same scheme, host and port.
bool SameOrigin(const std::string& a, const std::string& b);

}  // namespace board_client
