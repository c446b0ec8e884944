// serve.cpp -- wiring the server: routes, the transport's limits, workers, a clean stop on SIGTERM.
#include "serve.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "api.h"
#include "http_server.h"
#include "log_text.h"
#include "metrics.h"
#include "operator_routes.h"
#include "owner_lock.h"
#include "page.h"
#include "rejected_pruner.h"
#include "shared_limits.h"
#include "tokens.h"
#include "upload.h"
#include "web_files.h"

namespace board {

namespace {

// The pages' reads: connections of their own, and no statement of theirs longer than this.
constexpr Storage::ReadBudget READS = {4, 2000};
// Descriptors kept from clients: the database's connections (the pool's, the reads' and the
// claims' own), each verifier's pipes, the log, the web files and the libraries' own.
constexpr size_t DESCRIPTORS_PER_CONNECTION = 2;
constexpr size_t DESCRIPTORS_KEPT = 64 + DESCRIPTORS_PER_CONNECTION * size_t(READS.connections);
constexpr size_t DESCRIPTORS_PER_WORKER = 8;
// While draining, how often the stop looks whether the verifications are done.
constexpr long DRAIN_LOOK_NANOSECONDS = 100'000'000;

// Names this process in claims: the host, the process and a random part for restarts.
std::string ServerName() {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + std::to_string(getpid()) + ":" + NewToken().substr(0, 8);
}

// One line per refused request and per change: no query, no headers, no body (tokens travel in
// headers and bodies), and the path escaped.
void LogReply(const board::Request& request, const board::Response& response) {
  if (response.status >= 400 || request.method != "GET")
    fprintf(stderr, "varnox-board: %s %s %d\n", board::LogText(request.method, 16).c_str(),
            board::LogText(request.path.empty() ? request.target : request.path).c_str(),
            response.status);
}

}  // namespace

int Serve(const ServeOptions& options) {
  // The signals are taken by one thread; the others (HTTP, workers) start with them blocked.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // Two servers on one SQLite file would take each other's claims; PostgreSQL takes many.
  std::unique_ptr<OwnerLock> owner;
  if (const std::string path = SqlitePath(options.database); !path.empty()) {
    std::string error;
    owner = std::make_unique<OwnerLock>(path, error);
    if (!owner->Held()) {
      fprintf(stderr, "varnox-board: %s\n", error.c_str());
      return 1;
    }
  }
  std::unique_ptr<Storage> storage;
  try {
    storage = std::make_unique<Storage>(options.database, options.pool, READS,
                                        options.statementTimeoutMs);
    // The embedded database has one server: whatever an earlier run claimed is pending again.
    if (storage->Kind() == Engine::Sqlite) storage->ReleaseAllClaims();
    storage->RankSealedOnly(options.limits.sealedOnly);
  } catch (const DatabaseError& error) {
    fprintf(stderr, "varnox-board: %s\n", error.what());
    return 1;
  }
  const int workers = options.workers > 0 ? options.workers
                                          : int(std::max(1u, std::thread::hardware_concurrency()));
  BoardContext board(*storage, options.limits, options.proxy);
  // Servers on one PostgreSQL share their limits; SQLite has one server.
  DatabaseWindows sharedWindows(*storage);
  if (storage->Kind() == Engine::Postgres)
    for (auto [limit, name] : {std::pair{&board.uploadsByAddress, "uploads by address"},
                               {&board.uploadsByPlayer, "uploads by player"},
                               {&board.namesByAddress, "names by address"},
                               {&board.authFailuresByAddress, "token failures by address"}})
      limit->Share(sharedWindows, name);
  board::Routes routes;
  RegisterApi(routes, board);
  RegisterPages(routes, board);
  Metrics metrics;
  RegisterOperatorRoutes(routes, board, metrics);
  std::string error;
  board.playPage = !options.webFolder.empty();
  if (!options.webFolder.empty() && !RegisterWebFiles(routes, options.webFolder, error)) {
    fprintf(stderr, "varnox-board: --web %s: %s\n", options.webFolder.c_str(), error.c_str());
    return 1;
  }
  board::HttpSettings settings;
  settings.handlerThreads = options.threads;
  settings.loopThreads = options.ioThreads;
  settings.maxConnections = size_t(options.connections);
  settings.reservedDescriptors = DESCRIPTORS_KEPT +
                                 DESCRIPTORS_PER_CONNECTION * size_t(options.pool + 1) +  // + claims'
                                 DESCRIPTORS_PER_WORKER * size_t(workers);
  board::HttpServer server(routes, settings);
  server.onReply = [&metrics](const Request& request, const Response& response, double seconds) {
    LogReply(request, response);
    metrics.Count(request.route, response.status, seconds);
  };
  // Port 0 takes any free port; the line below names it.
  const int port = server.Bind(options.host, options.port, error);
  if (port <= 0) {
    fprintf(stderr, "varnox-board: cannot listen on %s:%d: %s\n", options.host.c_str(), options.port,
            error.c_str());
    return 1;
  }
  VerifierPool verifiers(*storage, options.worker, workers, options.verifyTries, ServerName(),
                    [&board] { board.cache.Clear(); });
  board.verifiers = &verifiers;
  RejectedPruner pruner(*storage, int64_t(options.keepRejectedDays) * 86400,
                        [&board] { board.cache.Clear(); });

  // The first signal drains: requests are still answered (health with 503, so that a proxy
  // or balancer sends them elsewhere) while the running verifications end; a second stops at
  // once.
  std::thread stopper([&server, &verifiers, &board, stops] {
    int signal = 0;
    sigwait(&stops, &signal);
    board.draining = true;
    verifiers.StopClaiming();
    fprintf(stderr, "varnox-board: %s: draining: no new jobs; exits when %d running verifications end "
            "(a second signal stops at once)\n", sigabbrev_np(signal), verifiers.Running());
    const timespec look{0, DRAIN_LOOK_NANOSECONDS};
    while (verifiers.Running() > 0) {
      if (sigtimedwait(&stops, nullptr, &look) > 0) {
        fprintf(stderr, "varnox-board: stopping at once: the running verifications are left to "
                "be claimed again\n");
        verifiers.Abandon();
        break;
      }
    }
    server.Stop();
  });
  fprintf(stderr,
          "varnox-board: listening on %s:%d with %d verification workers, up to %zu connections\n",
          options.host.c_str(), port, workers, server.MaxConnections());
  server.Run();
  stopper.join();
  verifiers.Stop();
  fprintf(stderr, "varnox-board: stopped\n");
  return 0;
}

}  // namespace board
