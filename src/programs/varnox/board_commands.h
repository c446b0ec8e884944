// board_commands.h -- the score board from the command line: varnox --submit FILE, varnox --board.
#pragma once

#include <string>

namespace board_client {

// Sends a replay file to the board of settings.ini and prints each run's verdict. Returns the
// exit status: 0 when every run was accepted, 1 otherwise, 2 for a file that is no replay.
int SubmitReplay(const std::string& path);

// Prints the top 10 of each ship, this week and of all time. 0, or 1 when the board failed.
int PrintBoard();

}  // namespace board_client
