// http_server.h -- the board's HTTP/1.1 transport. Its threads read every connection without
// blocking; only a request read whole and within its bounds (header bytes and fields, a body
// cap on every framing, one deadline for the whole request) reaches a handler, so slow or idle
// clients hold no thread. Connections are refused before the process runs out of
// descriptors.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "http_routes.h"

namespace board {

struct HttpSettings {
  int handlerThreads = 32;  // threads, and so requests handled at once (those not answered from memory)
  int loopThreads = 0;      // event loops, a thread each, reading and writing every connection;
                            // 0: one per core, at most 8
  size_t maxConnections = 4096;  // open at once; fewer when the descriptor limit is lower
  size_t reservedDescriptors = 128;  // kept for the database, the verifiers' pipes and files
};

class HttpServer {
 public:
  HttpServer(const Routes& routes, const HttpSettings& settings);
  ~HttpServer();

  // Listens on host:port (0: any free port). The port, or -1 with error set.
  int Bind(const std::string& host, int port, std::string& error);
  // The connections served at once, as the descriptor limit allows.
  size_t MaxConnections() const;
  // Serves until Stop (from any thread).
  void Run();
  void Stop();

  // Called for each reply, before it is sent: the request (its method and target only when the
  // transport refused it), the reply and the seconds since its first byte.
  std::function<void(const Request&, const Response&, double)> onReply;

  struct Impl;  // the transport's insides, in http_server.cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace board
