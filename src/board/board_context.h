// board_context.h -- what the request handlers share: the storage, the cache of rendered replies,
// the rate limits, the verifiers and the server's settings.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "board_cache.h"
#include "http_routes.h"
#include "log_text.h"
#include "rate_limit.h"
#include "requests.h"
#include "storage.h"
#include "verifier_pool.h"

namespace board {

struct BoardLimits {
  int runsPerMinute = 10;   // uploads per address and per player
  int namesPerHour = 3;     // new players per address
  int authFailuresPerMinute = 20;  // 401s per address before its requests get 429
  int64_t queueLength = 1000;  // pending uploads before those of players with some waiting get 503
  // What one player, and one address (IPv6: one /64), may have waiting for verification.
  int64_t queuedPerPlayer = 10;
  int64_t queuedFramesPerPlayer = 1000000;  // about 4.6 hours of play
  int maxGameFrames = 216000;  // the longest game verified; a re-play runs to twice that at most
  int64_t ticketSeconds = 7 * 24 * 60 * 60;  // a ticket's life (ownership.h)
  bool sealedOnly = false;     // the boards rank sealed runs alone
};

// Who may name the client's address: with behindProxy, a proxy sending X-Real-IP, on loopback
// or at trustedProxy when one is named.
struct ProxySettings {
  bool behindProxy = false;
  std::string trustedProxy;  // empty: any loopback address
};

struct BoardContext {
  BoardContext(Storage& storage, const BoardLimits& limits, const ProxySettings& proxy)
      : storage(storage),
        limits(limits),
        proxy(proxy),
        uploadsByAddress(limits.runsPerMinute, 60),
        uploadsByPlayer(limits.runsPerMinute, 60),
        namesByAddress(limits.namesPerHour, 3600),
        authFailuresByAddress(limits.authFailuresPerMinute, 60) {}

  Storage& storage;
  const BoardLimits limits;
  const ProxySettings proxy;
  BoardCache cache{std::chrono::seconds(2)};
  board::RateLimit uploadsByAddress, uploadsByPlayer, namesByAddress, authFailuresByAddress;
  VerifierPool* verifiers = nullptr;
  std::atomic<bool> draining{false};  // SIGTERM came: health answers 503 until the exit
  bool playPage = false;  // the game's page is served at /play/ (--web): the pages link it

  // The client's address as the limits count it (IPv6 by /64): the peer's, or from a trusted
  // proxy, the one it passes on.
  std::string ClientAddress(const board::Request& request) const;
  // Says once in the log when a proxy on loopback sends X-Real-IP to a server not told to
  // believe it: then every client behind it shares one address's limits.
  void NoteProxyHeader(const board::Request& request);

 private:
  std::once_flag proxyWarning_;
};

// One board as both the API and the page show it.
struct BoardView {
  BoardQuery query;
  int64_t from = 0;  // the period's start: 0 for all time
  std::vector<BoardEntry> entries;
};
BoardView LoadBoard(Storage& storage, const BoardQuery& query);

// The reply for a failed request: {"error": message} with its status.
void ErrorReply(board::Response& response, int status, const std::string& message);

// An answer to a request with a token is the player's own: no cache keeps it.
void KeptFromCaches(const board::Request& request, board::Response& response);

// A handler that turns a database failure into the reply failed() makes, logging the failure
// (never the request's headers or body).
template <typename Handler, typename OnFailure>
board::Handler Guarded(BoardContext& board, Handler handler, OnFailure failed) {
  return [&board, handler, failed](const board::Request& request, board::Response& response) {
    board.NoteProxyHeader(request);
    try {
      handler(board, request, response);
    } catch (const DatabaseError& error) {
      fprintf(stderr, "varnox-board: %s %s: %s\n", request.method.c_str(),
              board::LogText(request.path).c_str(), board::LogText(error.what()).c_str());
      failed(response);
    }
    KeptFromCaches(request, response);
  };
}

// The answer from memory of a route whose handler is Guarded: fromMemory(board, request,
// response) answers from the board's cache or declines.
template <typename FromMemory>
board::MemoryHandler GuardedFromMemory(BoardContext& board, FromMemory fromMemory) {
  return [&board, fromMemory](const board::Request& request, board::Response& response) {
    if (!fromMemory(board, request, response)) return false;
    board.NoteProxyHeader(request);
    KeptFromCaches(request, response);
    return true;
  };
}

}  // namespace board
