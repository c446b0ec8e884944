// board_token.h -- the player's tokens for score boards: $XDG_CONFIG_HOME/varnox/board-token (the
// file is described in docs/formats.md).
//
// A board shows a token once, when the name registers; the file keeps it (mode 0600, written
// atomically) with the board's url and the name, so that a new url or name registers anew while
// the tokens of the others stay for a return to them. A name a board already had is kept as
// "taken yes" in place of player and token. A damaged file is set aside and the name registers again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace board_client {

struct BoardToken {
  std::string url;   // as settings.ini gives it, without a trailing '/'
  std::string name;
  int64_t player = 0;
  std::string token;
  bool nameTaken = false;  // the board refused the name; no player or token
};

constexpr size_t BOARD_TOKEN_MAX_BYTES = 64 * 1024;
constexpr size_t BOARD_TOKENS_KEPT = 32;  // the newest; older ones go

std::string FormatBoardTokens(const std::vector<BoardToken>& tokens);
// False with error set when text is not a whole token file.
bool ParseBoardTokens(const std::string& text, std::vector<BoardToken>& tokens, std::string& error);

// Reads the token file, changes it and writes it back as one step, under the lock every copy of
// the game takes for its own files (programs/common/xdg_files.h). change is given the token file
// as found, read (true) or damaged (false; also when missing, and then with no tokens); it changes
// tokens and returns true to write them. A damaged file is kept aside as board-token.damaged-STAMP before the new one is
// written; notice then says so. False with error set when the file could not be written.
bool EditBoardTokens(const std::function<bool(bool read, std::vector<BoardToken>& tokens)>& change,
                    std::string& notice, std::string& error);

}  // namespace board_client
