// upload.cpp -- from a request body to the runs it claims.
#include "upload.h"

#include "verify/replay_check.h"

namespace board {

bool ReadUpload(std::string_view body, Replay& replay, std::vector<RunClaim>& runs,
                std::string& error) {
  runs.clear();
  if (body.size() > MAX_UPLOAD_BYTES) {
    error = "a replay is at most 256 KiB";
    return false;
  }
  if (!ParseReplay(body, replay, error)) {
    error = "not a replay the board reads: " + error;
    return false;
  }
  const std::vector<int> finished = FinishedGames(replay);
  if (finished.empty()) {
    error = "the replay holds no game that ended in a game over or a cleared stage";
    return false;
  }
  if (finished.size() > MAX_RUNS_PER_UPLOAD) {
    error = "a replay holds at most " + std::to_string(MAX_RUNS_PER_UPLOAD) + " runs";
    return false;
  }
  for (int number : finished) {
    const ReplayGame& game = replay.games[size_t(number) - 1];
    runs.push_back({number, game.ship, game.score, game.lastFrame - game.firstFrame + 1});
  }
  return true;
}

}  // namespace board
