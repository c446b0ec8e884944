// board_ticket.h -- the next session's ticket: $XDG_CONFIG_HOME/varnox/board-ticket.
//
//   # varnox score board ticket: the seed of the next sealed session
//   url http://127.0.0.1:8080
//   name ACE
//   ticket 81
//   seed 2725014142
//   expires 1798300000
//
// With [board] set, the game keeps one unused ticket, fetched in the background by the board's
// sender. A session takes it at start-up, with no network wait: the game's seed is then the
// ticket's, the replay names it, and the board credits its runs to this player alone (a sealed
// session). Without one (offline, the first start, another board or name, an expired ticket) the
// session is open, seeded by the clock as always. The file is read and written under the game's
// file lock (xdg_files.h), so two copies started at once never take the same ticket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings.h"

namespace board_client {

struct StoredTicket {
  std::string url;  // as BoardBase gives it
  std::string name;
  int64_t ticket = 0;
  uint32_t seed = 0;
  int64_t expires = 0;  // seconds since 1970, by this machine's clock
};

constexpr size_t BOARD_TICKET_MAX_BYTES = 4096;
// A ticket this close to its end is not started on: the session's games must reach the board in time.
constexpr int64_t TICKET_MARGIN_S = 24 * 60 * 60;

std::string FormatStoredTicket(const StoredTicket& ticket);
// False with error set when text is not a whole ticket file.
bool ParseStoredTicket(const std::string& text, StoredTicket& ticket, std::string& error);

// Takes the stored ticket for this board and name, leaving the file without it: nullopt when
// there is none fit to start on (a damaged file is set aside; notice then says so).
std::optional<StoredTicket> TakeStoredTicket(const BoardSettings& board, int64_t now,
                                             std::string& notice);

// Whether a ticket fit to start on for this board and name is stored.
bool HaveStoredTicket(const BoardSettings& board, int64_t now);

// Keeps ticket as the next session's. False with error set.
bool StoreTicket(const StoredTicket& ticket, std::string& notice, std::string& error);

}  // namespace board_client
