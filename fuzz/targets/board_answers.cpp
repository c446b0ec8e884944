// board_answers.cpp -- fuzzes the readers of the score board's answers: any bytes read without a
// crash, and what is read is fit to use (a token fit for a header, printable text stays printable).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/varnox/board_answers.h"

using namespace board_client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string error;
  Registration registration;
  if (ParseRegistration(body, registration, error)) {
    if (registration.player < 1 || registration.token.empty()) __builtin_trap();
    for (unsigned char c : registration.token)
      if (c <= ' ' || c >= 0x7f) __builtin_trap();
  }
  std::vector<SubmittedRun> runs;
  if (ParseSubmittedRuns(body, runs, error) && runs.empty()) __builtin_trap();
  for (const SubmittedRun& run : runs)
    if (run.id < 1 || run.game < 1) __builtin_trap();
  RunState state;
  if (ParseRunState(body, state, error) && state.status != "pending" &&
      state.status != "accepted" && state.status != "rejected")
    __builtin_trap();
  IssuedTicket ticket;
  if (ParseIssuedTicket(body, ticket, error) && (ticket.ticket < 1 || ticket.lifetime < 1))
    __builtin_trap();
  std::vector<BoardEntry> entries;
  ParseBoardEntries(body, entries, error);
  const std::string shown = Printable(ErrorText(body) + body, 80);
  if (shown.size() > 80) __builtin_trap();
  for (unsigned char c : shown)
    if (c < ' ' || c >= 0x7f) __builtin_trap();
  return 0;
}
