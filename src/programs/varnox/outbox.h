// outbox.h -- replays waiting for the score board: $XDG_DATA_HOME/varnox/outbox/, one file each.
//
// A finished game's replay is written there atomically before it is sent, and leaves once the
// board has taken it (or refused it for good). A copy of the game claims a file with an advisory
// lock before sending it, so two copies running at once never send the same file twice; the lock
// ends with the process that held it, so a copy that died leaves its file to the next start.
#pragma once

#include <string>
#include <vector>

namespace board_client {

// Writes name (a file name ending in .replay) into the outbox. False with error set.
bool OutboxPut(const std::string& name, const std::string& replay, std::string& error);

// The waiting replays' paths, oldest first (names sort by date).
std::vector<std::string> OutboxWaiting();

// A replay this process holds: claimed by Claim, left in the outbox unless Remove is called.
class OutboxClaim {
 public:
  OutboxClaim() = default;
  ~OutboxClaim();
  OutboxClaim(const OutboxClaim&) = delete;
  OutboxClaim& operator=(const OutboxClaim&) = delete;

  // False when the file is gone or another copy of the game holds it. replay: its text.
  bool Claim(const std::string& path, std::string& replay);
  // The board has it: the file leaves the outbox.
  void Remove();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace board_client
