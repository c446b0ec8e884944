// replay_run.cpp -- a run of scripted keys through the platform, its games tracked frame by frame.
#include "replay_run.h"

#include "dump/play_sample.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"

namespace {

// The frame observer takes a plain function: the run's tracking is held here.
GameTracker tracker;
std::vector<ReplayGame> seenGames;

void WatchFrame(int frame) {
  ReplayGame ended;
  if (TrackFrame(tracker, frame, SamplePlay(), ended)) seenGames.push_back(ended);
}

}  // namespace

ReplayRunResult RunReplay(const ReplayRun& run) {
  tracker = GameTracker{};
  seenGames.clear();
  KeyScriptStart(run.keys, run.seed);
  SetFrameLimit(run.frames);
  SetFrameObserver(WatchFrame);
  SetKeyReadObserver(run.keyRead);
  ReplayRunResult result;
  result.status = run.runGame();
  SetFrameObserver(nullptr);
  SetKeyReadObserver(nullptr);
  ReplayGame ended;
  if (TrackQuit(tracker, ended)) seenGames.push_back(ended);
  result.games = std::move(seenGames);
  return result;
}

ReplayRun ReplayRunOf(const Replay& replay, int (*runGame)()) {
  ReplayRun run;
  run.keys = replay.spans;
  run.seed = replay.seed;
  run.frames = replay.frames;
  run.runGame = runGame;
  return run;
}
