// board_token.h -- the player's token for a score board: $XDG_CONFIG_HOME/varnox/board-token.
//
//   # varnox score board token: keep this file private
//   url https://board.example.org
//   name ACE
//   player 12
//   token 3q2-7wEAAQ...
//
// The board shows a token once, when the name registers; the file keeps it (mode 0600, written
// atomically) with the board's url and the name, so that a new url or name registers anew. A name
// the board already had is kept as "taken yes" in place of player and token, so that nothing is
// tried again until the name changes. A damaged file is set aside and the name registers again.
#pragma once

#include <cstdint>
#include <string>

struct BoardToken {
  std::string url;   // as settings.ini gives it, without a trailing '/'
  std::string name;
  int64_t player = 0;
  std::string token;
  bool nameTaken = false;  // the board refused the name; no player or token
};

constexpr size_t BOARD_TOKEN_MAX_BYTES = 4096;

std::string FormatBoardToken(const BoardToken& token);
// False with error set when text is not a whole token file.
bool ParseBoardToken(const std::string& text, BoardToken& token, std::string& error);

// The token file (empty when there is no config folder).
std::string BoardTokenPath();

enum class TokenFile { Missing, Read, Damaged };

// Reads path. A damaged file is renamed to path.damaged-STAMP; notice then says so in one line.
TokenFile LoadBoardToken(const std::string& path, BoardToken& token, std::string& notice);

// Writes path atomically, mode 0600. False with error set when it could not.
bool SaveBoardToken(const std::string& path, const BoardToken& token, std::string& error);

// Holds an advisory lock on path.lock while it lives, so that two copies of the game never
// register the same name at once. Waits for the other copy.
class BoardTokenLock {
 public:
  explicit BoardTokenLock(const std::string& path);
  ~BoardTokenLock();
  BoardTokenLock(const BoardTokenLock&) = delete;
  BoardTokenLock& operator=(const BoardTokenLock&) = delete;

 private:
  int fd_ = -1;
};
