// api.h -- the JSON API under /api/v1: players, runs, boards.
#pragma once

#include <httplib.h>

#include "board_context.h"

namespace board {

void RegisterApi(httplib::Server& server, BoardContext& board);

}  // namespace board
