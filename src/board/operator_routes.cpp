// operator_routes.cpp -- the health check and the metrics.
#include "operator_routes.h"

#include "client_address.h"

namespace board {

// The /metrics handler keeps references to board and metrics, so both must outlive the routes.
void RegisterOperatorRoutes(Routes& server, BoardContext& board, const Metrics& metrics) {
  const auto healthy = [](BoardContext& board, const Request&, Response& response) {
    response.set_header("Cache-Control", "no-store");
    // Checked before the database, so a draining server answers 503 even while its database is
    // well.
    if (board.draining) {
      ErrorReply(response, 503, "the server is draining: it finishes its verifications and stops");
      return;
    }
    // The count is dropped; what matters is whether the query succeeds.
    board.storage.PendingUploads();  // one query: the database answers
    response.set_content("{\"database\":\"ok\"}", "application/json");
  };
  const auto unhealthy = [](Response& response) {
    ErrorReply(response, 503, "the board's database is unavailable");
    response.set_header("Cache-Control", "no-store");
  };
  server.Get("/healthz", Guarded(board, healthy, unhealthy));
  server.Get("/metrics", [&board, &metrics](const Request& request, Response& response) {
    // A request the proxy relays carries the client's address: not the operator's.
    if (!IsLoopback(request.remote_addr) || request.has_header("X-Real-IP"))
      return ErrorReply(response, 404, "not found");
    // Stays empty when the database fails, so the scrape still gets the figures kept in memory.
    std::optional<int64_t> queued;
    try {
      queued = board.storage.PendingUploads();
    } catch (const DatabaseError&) {
    }
    response.set_header("Cache-Control", "no-store");
    // Writers first, then readers: Metrics::Text names the pools by this order.
    const PoolWaits pools[] = {board.storage.WriterWaits(), board.storage.ReaderWaits()};
    // Without verifiers a null tally is passed, and the verification families are left out.
    response.set_content(metrics.Text(queued, board.verifiers ? &board.verifiers->Counts() : nullptr,
                                      pools),
                         "text/plain; version=0.0.4; charset=utf-8");
  });
}

}  // namespace board
