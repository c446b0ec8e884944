// recorded_replay.cpp -- the key recorder's run so far as a replay.
#include "recorded_replay.h"

#include <algorithm>

#include "platform/key_record.h"

// Builds the Replay from the key recorder's seed, frames and spans, cutting the listed games to
// what was recorded.
Replay RecordedReplay(const std::string& gameVersion, const std::string& date,
                      const std::vector<ReplayGame>& games) {
  Replay replay;
  replay.gameVersion = gameVersion;
  replay.date = date;
  replay.seed = RecordedSeed();
  replay.frames = RecordedFrames();
  for (ReplayGame game : games) {
    // The break needs games in frame order; of 100 recorded frames, game 90-130 keeps 90-100.
    if (game.firstFrame > replay.frames) break;
    game.lastFrame = std::min(game.lastFrame, replay.frames);
    replay.games.push_back(game);
  }
  replay.spans = RecordedSpans();
  return replay;
}
