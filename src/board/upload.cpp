// upload.cpp -- from a request body to the runs it claims.
#include "upload.h"

#include <algorithm>

#include "verify/game_identity.h"
#include "verify/replay_check.h"

namespace board {

// Turns a request body into run claims and works out what re-playing them costs. ReadUpload
// refuses on the first failed check, with the size tested before anything is parsed, and then
// makes one claim per finished game. UploadBudget finds each claim's game again by its number, so
// it needs the replay and the runs of the same successful ReadUpload.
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
  if (!replay.practice.empty()) {
    std::string used;
    for (const std::string& feature : replay.practice) used += (used.empty() ? "" : ", ") + feature;
    error = "practice: this session used practice (" + used + "), and practice is never a score";
    return false;
  }
  if (!CheckGameLines(replay, error)) return false;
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
    RunClaim claim;
    claim.game = number;
    claim.ship = game.ship;
    claim.score = game.score;
    // Both end frames count: a game from frame 100 to 159 lasts 60.
    claim.frames = game.lastFrame - game.firstFrame + 1;
    claim.lastFrame = game.lastFrame;
    claim.keysDigest = KeysDigest(replay, game.lastFrame);
    runs.push_back(claim);
  }
  return true;
}

bool UploadBudget(const Replay& replay, const std::vector<RunClaim>& runs, int maxGameFrames,
                  int64_t& frames, std::string& error) {
  frames = 0;
  // One re-play covers all the runs, so the cost is the furthest end, not a sum: games ending at
  // frames 500 and 900 cost 901 frames, or replay.frames if that is less.
  for (const RunClaim& run : runs) {
    const ReplayGame& game = replay.games[size_t(run.game) - 1];
    if (run.frames > maxGameFrames) {
      error = "game " + std::to_string(run.game) + " lasts " + std::to_string(run.frames) +
              " frames, more than the " + std::to_string(maxGameFrames) + " a check plays";
      return false;
    }
    // A last frame of cap - 1 still passes, as it costs at most cap frames; a game can be short
    // enough by itself and still end too late in the session.
    if (game.lastFrame >= ReplayFrameCap(maxGameFrames)) {
      error = "game " + std::to_string(run.game) + " ends at frame " +
              std::to_string(game.lastFrame) + ", past the " +
              std::to_string(ReplayFrameCap(maxGameFrames)) + " frames a check re-plays";
      return false;
    }
    // As the check plays it: a tally's end shows only in the frame after the game's last.
    frames = std::max<int64_t>(frames, std::min(replay.frames, game.lastFrame + 1));
  }
  return true;
}

}  // namespace board
