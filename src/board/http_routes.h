// http_routes.h -- the server's routes: a method, a path pattern matched whole, the handler, and
// the largest body the route takes (the transport refuses a larger one before reading it). A
// route may also answer from memory: that part runs on the transport's event loop, so it must
// never wait (no database, no lock held long); it declines when it cannot answer, and the handler
// then runs on a thread that may wait.
#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "http_message.h"

namespace board {

using Handler = std::function<void(const Request&, Response&)>;
// Answers from memory and returns true, or returns false leaving the response untouched.
using MemoryHandler = std::function<bool(const Request&, Response&)>;

constexpr size_t DEFAULT_BODY_LIMIT = size_t(16) << 10;

struct Route {
  std::string method;
  std::string name;  // the pattern as written, which names the route in the metrics
  std::regex pattern;
  Handler handler;
  size_t maxBody;
  MemoryHandler fromMemory;  // may be empty
};

class Routes {
 public:
  void Get(const std::string& pattern, Handler handler, MemoryHandler fromMemory = {}) {
    Add("GET", pattern, std::move(handler), 0, std::move(fromMemory));
  }
  // A route answered from memory alone, every time.
  void GetFromMemory(const std::string& pattern, const Handler& handler) {
    Get(pattern, handler, [handler](const Request& request, Response& response) {
      handler(request, response);
      return true;
    });
  }
  void Post(const std::string& pattern, Handler handler, size_t maxBody = DEFAULT_BODY_LIMIT) {
    Add("POST", pattern, std::move(handler), maxBody, {});
  }

  // The route for method and path; nullptr when none, with otherMethod set when the path has a
  // route for another method.
  const Route* Find(const std::string& method, const std::string& path, bool& otherMethod) const;

  // Runs route's handler on request (setting its matches). A handler's exception is logged and
  // answered 500; an error status without a body gets a plain reason.
  void Handle(const Route& route, Request& request, Response& response) const;
  // As Handle with the route's answer from memory; false (response untouched) when it has none.
  bool HandleFromMemory(const Route& route, Request& request, Response& response) const;

 private:
  void Add(const char* method, const std::string& pattern, Handler handler, size_t maxBody,
           MemoryHandler fromMemory);
  // Runs answer (the handler or the answer from memory) on request with its matches set.
  template <typename Answer>
  bool Run(const Route& route, Request& request, Response& response, const Answer& answer) const;
  std::vector<Route> routes_;
};

// {"error": message} as the API answers errors.
void SetError(Response& response, int status, const std::string& message);

}  // namespace board
