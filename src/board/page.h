// page.h -- the board for people: plain HTML rendered by the server, no script. "/" shows a
// board (a tab per ship, this week and all time), "/runs/N" one run.
#pragma once

#include "board_context.h"

namespace board {

void RegisterPages(Routes& server, BoardContext& board);

}  // namespace board
