// http_routes.cpp -- finding a request's route and running its handler.
#include "http_routes.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "log_text.h"

namespace board {

// Keeps the routes in the order they were added, finds the one for a method and path, and runs its
// handler or its answer from memory. Both go through Run, so they share the matching, the 500 for
// an exception and the default error bodies. When HandleFromMemory returns false, the request is
// still unanswered and Handle has to run.
void Routes::Add(const char* method, const std::string& pattern, Handler handler, size_t maxBody,
                 MemoryHandler fromMemory) {
  routes_.push_back(Route{method, pattern, std::regex(pattern), std::move(handler), maxBody,
                          std::move(fromMemory)});
}

const Route* Routes::Find(const std::string& method, const std::string& path, bool& otherMethod) const {
  otherMethod = false;
  for (const Route& route : routes_) {
    if (!std::regex_match(path, route.pattern)) continue;
    if (route.method == method) return &route;
    // The search goes on, as a later route may fit both path and method; otherMethod can therefore
    // be true even when a route is returned.
    otherMethod = true;
  }
  return nullptr;
}

template <typename Answer>
bool Routes::Run(const Route& route, Request& request, Response& response,
                 const Answer& answer) const {
  // Already filled when the answer from memory declined and Handle follows. The groups point into
  // request.path, which must not change while they are in use.
  if (request.matches.empty()) std::regex_match(request.path, request.matches, route.pattern);
  request.route = route.name;
  try {
    if (!answer(request, response)) return false;
  } catch (const std::exception& caught) {
    fprintf(stderr, "varnox-board: %s %s: %s\n", request.method.c_str(), LogText(request.path).c_str(),
            LogText(caught.what()).c_str());
    // Drops whatever was filled in before the throw. Run still returns true, so an answer from
    // memory that throws is not followed by the handler.
    response = Response{};
    SetError(response, 500, "server error");
  }
  if (response.status >= 400 && response.Body().empty())
    SetError(response, response.status, response.status == 404 ? "not found" : "request refused");
  return true;
}

void Routes::Handle(const Route& route, Request& request, Response& response) const {
  Run(route, request, response, [&route](const Request& request, Response& response) {
    route.handler(request, response);
    return true;
  });
}

bool Routes::HandleFromMemory(const Route& route, Request& request, Response& response) const {
  return route.fromMemory && Run(route, request, response, route.fromMemory);
}

void SetError(Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

}  // namespace board
