// serve.cpp -- wiring the server: timeouts, limits, routes, workers, a clean stop on SIGTERM.
#include "serve.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <thread>

#include "api.h"
#include "owner_lock.h"
#include "page.h"
#include "tokens.h"
#include "upload.h"
#include "web_files.h"

namespace board {

namespace {

constexpr int DATABASE_CONNECTIONS = 8;
constexpr time_t READ_TIMEOUT = 10, WRITE_TIMEOUT = 10, KEEP_ALIVE_TIMEOUT = 5;
constexpr size_t KEEP_ALIVE_REQUESTS = 10000;

// Names this process in claims: the host, the process and a random part for restarts.
std::string ServerName() {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + std::to_string(getpid()) + ":" + NewToken().substr(0, 8);
}

void Configure(httplib::Server& server, int threads) {
  server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  server.set_tcp_nodelay(true);  // else Nagle's delay holds each reply's second write
  server.set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
  server.set_keep_alive_timeout(KEEP_ALIVE_TIMEOUT);
  server.set_read_timeout(READ_TIMEOUT);
  server.set_write_timeout(WRITE_TIMEOUT);
  server.set_payload_max_length(MAX_UPLOAD_BYTES);
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    const int status = response.status;
    const char* message = status == 404   ? "not found"
                          : status == 413 ? "the body is too large (at most 256 KiB)"
                          : status == 405 ? "method not allowed"
                          : status < 500  ? "bad request"
                                          : "server error";
    ErrorReply(response, status, message);
  });
  server.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& caught) {
          fprintf(stderr, "varnox-board: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                  caught.what());
        } catch (...) {
        }
        ErrorReply(response, 500, "server error");
      });
  // One line per request: no query, no headers, no body (tokens travel in headers and bodies).
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    if (response.status >= 400 || request.method != "GET")
      fprintf(stderr, "varnox-board: %s %s %d\n", request.method.c_str(), request.path.c_str(),
              response.status);
  });
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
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
    storage = std::make_unique<Storage>(options.database, DATABASE_CONNECTIONS);
    // The embedded database has one server: whatever an earlier run claimed is pending again.
    if (storage->Kind() == Engine::Sqlite) storage->ReleaseAllClaims();
  } catch (const DatabaseError& error) {
    fprintf(stderr, "varnox-board: %s\n", error.what());
    return 1;
  }
  BoardContext board(*storage, options.limits, options.behindProxy);
  httplib::Server server;
  Configure(server, options.threads);
  RegisterApi(server, board);
  RegisterPages(server, board);
  std::string error;
  if (!options.webFolder.empty() && !RegisterWebFiles(server, options.webFolder, error)) {
    fprintf(stderr, "varnox-board: --web %s: %s\n", options.webFolder.c_str(), error.c_str());
    return 1;
  }
  // Port 0 takes any free port; the line below names it.
  const int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                     : (server.bind_to_port(options.host, options.port) ? options.port : -1);
  if (port <= 0) {
    fprintf(stderr, "varnox-board: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  const int workers = options.workers > 0 ? options.workers
                                          : int(std::max(1u, std::thread::hardware_concurrency()));
  VerifyQueue queue(*storage, options.worker, workers, options.verifyTries, ServerName(), [&board] { board.cache.Clear(); });
  board.queue = &queue;

  std::thread stopper([&server, stops] {
    int signal = 0;
    sigwait(&stops, &signal);
    server.stop();
  });
  fprintf(stderr, "varnox-board: listening on %s:%d with %d verification workers\n",
          options.host.c_str(), port, workers);
  const bool served = server.listen_after_bind();
  if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  queue.Stop();
  return served ? 0 : 1;
}

}  // namespace board
