// operator_routes.h -- what the operator's tools ask: GET /healthz (200 while the database
// answers) and GET /metrics (Prometheus' text, to this machine only, never through the proxy).
#pragma once

#include "board_context.h"
#include "metrics.h"

namespace board {

void RegisterOperatorRoutes(Routes& server, BoardContext& board, const Metrics& metrics);

}  // namespace board
