// api.h -- the JSON API under /api/v1: players, runs, boards.
#pragma once

#include <httplib.h>

#include "board_context.h"

void RegisterApi(httplib::Server& server, BoardContext& board);
