// api.h -- the JSON API under /api/v1: players, runs, boards.
#pragma once

#include "board_context.h"

namespace board {

void RegisterApi(Routes& server, BoardContext& board);

}  // namespace board
