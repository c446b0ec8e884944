// http_routes.h -- the server's routes: a method, a path pattern matched whole, the handler, and
// the largest body the route takes (the transport refuses a larger one before reading it).
#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "http_message.h"

namespace board {

using Handler = std::function<void(const Request&, Response&)>;

constexpr size_t DEFAULT_BODY_LIMIT = size_t(16) << 10;

struct Route {
  std::string method;
  std::string name;  // the pattern as written, which names the route in the metrics
  std::regex pattern;
  Handler handler;
  size_t maxBody;
};

class Routes {
 public:
  void Get(const std::string& pattern, Handler handler) { Add("GET", pattern, std::move(handler), 0); }
  void Post(const std::string& pattern, Handler handler, size_t maxBody = DEFAULT_BODY_LIMIT) {
    Add("POST", pattern, std::move(handler), maxBody);
  }

  // The route for method and path; nullptr when none, with otherMethod set when the path has a
  // route for another method.
  const Route* Find(const std::string& method, const std::string& path, bool& otherMethod) const;

  // Runs route's handler on request (setting its matches). A handler's exception is logged and
  // answered 500; an error status without a body gets a plain reason.
  void Handle(const Route& route, Request& request, Response& response) const;

 private:
  void Add(const char* method, const std::string& pattern, Handler handler, size_t maxBody);
  std::vector<Route> routes_;
};

// {"error": message} as the API answers errors.
void SetError(Response& response, int status, const std::string& message);

}  // namespace board
