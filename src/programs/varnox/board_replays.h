// board_replays.h -- the board's runs to watch: each run's replay fetched once over the board's
// API and kept in $XDG_CACHE_HOME/varnox/board-replays/, the newest BOARD_REPLAYS_KEPT of them.
#pragma once

#include <cstdint>
#include <string>

#include "board_client.h"

namespace board_client {

constexpr size_t BOARD_REPLAYS_KEPT = 20;

// The folder they are kept in (empty when there is no cache folder).
std::string BoardReplaysFolder();

// The file a run's replay is kept in, named by the board and the run: another board's run of
// the same number is another file. Empty when there is no cache folder.
std::string BoardReplayPath(const std::string& boardUrl, int64_t run);

// The run's replay as a file to watch: the kept one when it is there and reads as a replay (a
// run's upload never changes), else fetched and written atomically. False with problem set.
bool FetchBoardReplay(BoardClient& client, int64_t run, std::string& path, std::string& problem);

}  // namespace board_client
