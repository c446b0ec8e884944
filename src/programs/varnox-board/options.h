// options.h -- varnox-board's command line: a subcommand and its options, GNU style.
#pragma once

#include <string>

#include "board/serve.h"

enum class Command { Serve, Hide, Unhide, Ban, Unban, Replay, VerifyWorker, Help, Version };

struct BoardOptions {
  Command command = Command::Help;
  std::string argument;  // the run of hide/unhide/replay, the name of ban/unban
  board::ServeOptions serve;
  std::string dataFolder;
};

extern const char BOARD_USAGE[];

// False with error set for a bad command line.
bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions& options, std::string& error);
