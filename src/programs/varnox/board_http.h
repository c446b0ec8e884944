// board_http.h -- one HTTP exchange with the score board, through libcurl, held to strict bounds:
// TLS verified, http and https only, a connect and a total timeout, an answer of at most
// BOARD_ANSWER_MAX_BYTES, and redirects followed only within the board's own scheme, host and port.
#pragma once

#include <atomic>
#include <string>

namespace board_client {

constexpr size_t BOARD_ANSWER_MAX_BYTES = 64 * 1024;
constexpr size_t BOARD_REPLAY_MAX_BYTES = 256 * 1024;  // the board takes no larger upload
constexpr long BOARD_CONNECT_TIMEOUT_S = 5;
constexpr long BOARD_TOTAL_TIMEOUT_S = 10;

struct HttpCall {
  const char* method = "GET";  // GET or POST
  std::string url;
  std::string body;             // POST only
  std::string contentType;      // POST only
  std::string token;            // sent as Authorization: Bearer TOKEN when not empty
  std::string idempotencyKey;   // sent as Idempotency-Key when not empty
  size_t maxBytes = BOARD_ANSWER_MAX_BYTES;  // a longer answer is an error
};

struct HttpAnswer {
  bool reached = false;  // an answer came; else error says what went wrong
  long status = 0;
  std::string body;
  std::string error;
};

// Once at start-up, before any thread calls: sets libcurl up.
void BoardHttpInit();

// Makes the call. A set *stop (the program is ending) cuts it short as an error.
HttpAnswer BoardCall(const HttpCall& call, const std::atomic<bool>* stop = nullptr);

}  // namespace board_client
