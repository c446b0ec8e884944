// board_context.cpp -- addresses, boards and error replies shared by the API and the page.
#include "board_context.h"

#include <nlohmann/json.hpp>

#include "calendar.h"
#include "client_address.h"

namespace board {

std::string BoardContext::ClientAddress(const Request& request) const {
  // With no proxy named, a loopback peer counts as the proxy; otherwise only the named address
  // does.
  const bool fromProxy = proxy.trustedProxy.empty()
                             ? IsLoopback(request.remote_addr)
                             : SameAddress(request.remote_addr, proxy.trustedProxy);
  // Clients can send X-Real-IP themselves, so it is believed only when the direct peer is the
  // proxy.
  if (proxy.behindProxy && fromProxy && request.has_header("X-Real-IP"))
    return AddressKey(request.get_header_value("X-Real-IP"));
  return AddressKey(request.remote_addr);
}

void BoardContext::NoteProxyHeader(const Request& request) {
  if (proxy.behindProxy || !request.has_header("X-Real-IP") || !IsLoopback(request.remote_addr))
    return;
  std::call_once(proxyWarning_, [] {
    fprintf(stderr,
            "varnox-board: a request from loopback carries X-Real-IP, but --behind-proxy is not "
            "given: every client of that proxy shares one address's limits\n");
  });
}

// Guarded runs this after the handler, so it has the last word: a Cache-Control set earlier, as in
// RunReplay, is erased and no-store stands alone.
void KeptFromCaches(const board::Request& request, board::Response& response) {
  if (!request.has_header("Authorization")) return;
  response.headers.erase("Cache-Control");
  response.set_header("Cache-Control", "no-store");
}

BoardView LoadBoard(Storage& storage, const BoardQuery& query) {
  BoardView view;
  view.query = query;
  // The week is worked out at load time, so a new week's board appears once the cached reply has
  // aged out. For all time, 0 matches the period_start of the all-time rows.
  view.from = query.period == Period::Week ? WeekStart(NowSeconds()) : 0;
  view.entries = storage.Board(query.ship, view.from, query.limit, query.around);
  return view;
}

void ErrorReply(board::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

}  // namespace board
