// board_context.cpp -- addresses, boards and error replies shared by the API and the page.
#include "board_context.h"

#include <nlohmann/json.hpp>

#include "calendar.h"

namespace board {

std::string BoardContext::ClientAddress(const httplib::Request& request) const {
  const bool loopback = request.remote_addr == "127.0.0.1" || request.remote_addr == "::1";
  if (behindProxy && loopback && request.has_header("X-Real-IP"))
    return request.get_header_value("X-Real-IP").substr(0, 64);
  return request.remote_addr;
}

BoardView LoadBoard(Storage& storage, const BoardQuery& query) {
  BoardView view;
  view.query = query;
  view.from = query.period == Period::Week ? WeekStart(NowSeconds()) : 0;
  view.entries = storage.Board(query.ship, view.from, query.limit, query.around);
  return view;
}

void ErrorReply(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

}  // namespace board
