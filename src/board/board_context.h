// board_context.h -- what the request handlers share: the storage, the cache of rendered replies,
// the rate limits, the verification queue and the server's settings.
#pragma once

#include <httplib.h>

#include <cstdio>
#include <string>

#include "board_cache.h"
#include "rate_limit.h"
#include "requests.h"
#include "storage.h"
#include "verify_queue.h"

namespace board {

struct BoardLimits {
  int runsPerMinute = 10;   // uploads per address and per player
  int namesPerHour = 3;     // new players per address
  int authFailuresPerMinute = 20;  // 401s per address before its requests get 429
  int64_t queueLength = 1000;  // pending uploads before new ones get 503
  // What one player, and one address (IPv6: one /64), may have waiting for verification.
  int64_t queuedPerPlayer = 10;
  int64_t queuedFramesPerPlayer = 1000000;  // about 4.6 hours of play
  int maxGameFrames = 216000;  // the longest game verified; a re-play runs to twice that at most
};

struct BoardContext {
  BoardContext(Storage& storage, const BoardLimits& limits, bool behindProxy)
      : storage(storage),
        limits(limits),
        behindProxy(behindProxy),
        uploadsByAddress(limits.runsPerMinute, 60),
        uploadsByPlayer(limits.runsPerMinute, 60),
        namesByAddress(limits.namesPerHour, 3600),
        authFailuresByAddress(limits.authFailuresPerMinute, 60) {}

  Storage& storage;
  const BoardLimits limits;
  const bool behindProxy;  // the peer is a reverse proxy on this machine that sets X-Real-IP
  BoardCache cache{std::chrono::seconds(2)};
  RateLimit uploadsByAddress, uploadsByPlayer, namesByAddress, authFailuresByAddress;
  VerifyQueue* queue = nullptr;

  // The client's address: the peer's, or behind a proxy on loopback, the one it passes on.
  std::string ClientAddress(const httplib::Request& request) const;
};

// One board as both the API and the page show it.
struct BoardView {
  BoardQuery query;
  int64_t from = 0;  // the period's start: 0 for all time
  std::vector<BoardEntry> entries;
};
BoardView LoadBoard(Storage& storage, const BoardQuery& query);

// The reply for a failed request: {"error": message} with its status.
void ErrorReply(httplib::Response& response, int status, const std::string& message);

// A handler that turns a database failure into the reply failed() makes, logging the failure
// (never the request's headers or body).
template <typename Handler, typename OnFailure>
httplib::Server::Handler Guarded(BoardContext& board, Handler handler, OnFailure failed) {
  return [&board, handler, failed](const httplib::Request& request, httplib::Response& response) {
    try {
      handler(board, request, response);
    } catch (const DatabaseError& error) {
      fprintf(stderr, "varnox-board: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
              error.what());
      failed(response);
    }
  };
}

}  // namespace board
