// board_ticket.cpp -- reading, writing and taking the stored ticket.
#include "board_ticket.h"

#include <ctime>
#include <functional>

#include "board_address.h"
#include "programs/common/xdg_files.h"
#include "base/regular_file.h"
#include "records/frame_list.h"
#include "replay_folder.h"

namespace board_client {

namespace {

// Keeps one ticket as a small text file: a header line, then one line per field in a fixed order.
// Formatting and parsing mirror each other. Taking and storing both go through Edit, which parses
// the file found, lets a callback change or clear the ticket, and hands the new text to
// EditOwnFile. HaveStoredTicket only reads, so the sender can ask it before fetching a ticket and
// then call StoreTicket.
constexpr char HEADER[] = "# varnox score board ticket: the seed of the next sealed session";

std::string Stamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FileStamp(now);
}

// The comparison is strict: a ticket expiring at 1798300000 fits while now is at most 1798213599,
// and is refused from 1798213600 on, exactly 86400 seconds before its end.
bool Fits(const StoredTicket& ticket, const BoardSettings& board, int64_t now) {
  return ticket.url == BoardBase(board.url) && ticket.name == board.name &&
         now + TICKET_MARGIN_S < ticket.expires;
}

// Edits the file as one step; change gets the ticket found (nullopt: none or damaged) and says
// what to write (nullopt: a file without a ticket).
bool Edit(const std::function<bool(std::optional<StoredTicket>& ticket)>& change,
          std::string& notice, std::string& error) {
  const std::string path = BoardTicketPath();
  if (path.empty()) {
    error = "no home folder (neither XDG_CONFIG_HOME nor HOME is set) to keep a ticket in";
    return false;
  }
  return EditOwnFile(
      path, BOARD_TICKET_MAX_BYTES, Stamp(),
      [&](const FoundFile& found) {
        FileChange edit;
        std::optional<StoredTicket> ticket;
        StoredTicket read;
        std::string why = found.problem;
        const bool whole = found.readable && ParseStoredTicket(found.text, read, why);
        // Copied only after a full parse, because a failed one can leave the fields before the bad
        // line filled in.
        if (whole) ticket = read;
        edit.keepAside = found.present && !whole;
        edit.problem = path + " is damaged (" + why + ")";
        // change stands left of the || so that it runs whatever keepAside holds.
        edit.write = change(ticket) || edit.keepAside;
        // Built after change has run, since change edits ticket in place: a ticket cleared there
        // leaves the header line alone.
        edit.text = ticket ? FormatStoredTicket(*ticket) : std::string(HEADER) + "\n";
        return edit;
      },
      notice, error);
}

}  // namespace

// The lines must keep the order of KEYS in ParseStoredTicket, and the last newline must stay:
// without it the text reads as cut short.
std::string FormatStoredTicket(const StoredTicket& ticket) {
  return std::string(HEADER) + "\nurl " + ticket.url + "\nname " + ticket.name + "\nticket " +
         std::to_string(ticket.ticket) + "\nseed " + std::to_string(ticket.seed) + "\nexpires " +
         std::to_string(ticket.expires) + "\n";
}

bool ParseStoredTicket(const std::string& text, StoredTicket& ticket, std::string& error) {
  ticket = StoredTicket{};
  const std::string header = std::string(HEADER) + "\n";
  if (text.rfind(header, 0) != 0 || text.back() != '\n') {
    error = "no ticket file header, or cut short";
    return false;
  }
  if (text == header) {
    error = "no ticket in it";
    return false;
  }
  // The order is part of the format: each pass of the loop takes the next line and accepts just
  // this key on it.
  const char* KEYS[] = {"url", "name", "ticket", "seed", "expires"};
  size_t start = header.size();
  for (const char* key : KEYS) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    // With no newline left, start moves to the end of the text, so the next key finds an empty
    // line and fails.
    start = end == std::string::npos ? text.size() : end + 1;
    const std::string prefix = std::string(key) + " ";
    // A wrong key and an empty value both end up as "", which the ok test below refuses.
    std::string value = line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "";
    long long number = 0;
    std::string problem;
    bool ok = !value.empty();
    if (prefix == "url ") {
      ok = ok && CheckBoardUrl(value, problem);
      ticket.url = value;
    } else if (prefix == "name ") {
      ok = ok && CheckBoardName(value, problem);
      ticket.name = value;
    } else if (prefix == "ticket ") {
      ok = ok && ParseWholeNumber(value, 1, INT64_MAX, number);
      ticket.ticket = number;
    } else if (prefix == "seed ") {
      // The bound makes the cast to uint32_t lossless; 2725014142 passes, though it would not fit
      // a signed 32-bit number.
      ok = ok && ParseWholeNumber(value, 0, UINT32_MAX, number);
      ticket.seed = uint32_t(number);
    } else {
      ok = ok && ParseWholeNumber(value, 0, INT64_MAX, number);
      ticket.expires = number;
    }
    if (!ok) {
      error = "a bad or missing '" + std::string(key) + "' line";
      return false;
    }
  }
  if (start != text.size()) {
    error = "text after the ticket";
    return false;
  }
  return true;
}

std::optional<StoredTicket> TakeStoredTicket(const BoardSettings& board, int64_t now,
                                             std::string& notice) {
  std::optional<StoredTicket> taken;
  std::string error;
  Edit(
      [&](std::optional<StoredTicket>& ticket) {
        if (!ticket) return false;
        // Copied out before the reset below empties it.
        if (Fits(*ticket, board, now)) taken = ticket;
        // Used or unfit for this board, it goes: the sender fetches one that fits.
        ticket.reset();
        return true;
      },
      notice, error);
  return taken;
}

bool HaveStoredTicket(const BoardSettings& board, int64_t now) {
  const std::string path = BoardTicketPath();
  std::string text, error;
  StoredTicket ticket;
  return !path.empty() && ReadRegularFile(path, BOARD_TICKET_MAX_BYTES, text, error) &&
         ParseStoredTicket(text, ticket, error) && Fits(ticket, board, now);
}

bool StoreTicket(const StoredTicket& fresh, std::string& notice, std::string& error) {
  return Edit(
      [&](std::optional<StoredTicket>& ticket) {
        // Replaces whatever ticket was found without comparing the two.
        ticket = fresh;
        return true;
      },
      notice, error);
}

}  // namespace board_client
