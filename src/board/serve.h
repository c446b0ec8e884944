// serve.h -- "varnox-board serve": the HTTP server, its storage and its verification workers.
#pragma once

#include <string>

#include "board_context.h"
#include "verify_process.h"

namespace board {

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database;
  std::string webFolder;  // empty: no /play/
  int workers = 0;        // verification processes at once (0: one per core)
  int threads = 32;       // requests handled at once (connections hold no thread)
  int ioThreads = 0;      // event loops reading and writing the connections (0: one per core, at most 8)
  int connections = 4096;  // open at once, fewer when the descriptor limit is lower
  int pool = 8;            // database connections at once
  int statementTimeoutMs = 30000;  // a statement running longer is cut off (0: never)
  ProxySettings proxy;
  int verifyTries = 5;    // a verification the server itself fails is tried this often in all
  int keepRejectedDays = 7;  // a wholly rejected upload is deleted this long after its verdict
  BoardLimits limits;
  WorkerLimits worker;
};

// Runs until SIGTERM or SIGINT, which drain the server: no new job is claimed, /healthz answers
// 503, and it exits once the running verifications have their verdicts; a second signal stops
// it at once. Returns the exit status.
int Serve(const ServeOptions& options);

}  // namespace board
