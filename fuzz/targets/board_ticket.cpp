// board_ticket.cpp -- fuzzes the stored ticket's reader: any text reads without a crash, and a
// ticket it reads writes back to a file that reads as the same ticket.
#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/varnox/board_ticket.h"

using namespace board_client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  StoredTicket ticket, again;
  std::string error;
  if (!ParseStoredTicket(text, ticket, error)) return 0;
  if (ticket.ticket < 1) __builtin_trap();
  if (!ParseStoredTicket(FormatStoredTicket(ticket), again, error) || again.url != ticket.url ||
      again.name != ticket.name || again.ticket != ticket.ticket || again.seed != ticket.seed ||
      again.expires != ticket.expires)
    __builtin_trap();
  return 0;
}
