// recording.cpp -- the page's recording: the key recorder, games seen ending through the shared
// state, and the replay of the run handed to the page after each one.
#include "recording.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "platform/window/overlay.h"
#include "records/recorded_replay.h"
#include "records/replay_file.h"
#include "verify/game_watch.h"
#include "version.h"

namespace {

struct Recording {
  bool on = false;
  std::string startDate;
  std::vector<ReplayGame> games;
  GameWatch watch;
  int best = 0;
  int64_t ticket = 0;  // the board's ticket of a sealed session
};

Recording recording;

std::string UtcNow() {
  const time_t now = time(nullptr);
  tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void ShowBest() {
  char text[48];
  snprintf(text, sizeof text, "BEST SCORE %d", recording.best);
  OverlaySetPauseDetail(recording.best > 0 ? text : "");
}

// The run so far as the desktop's replay file, with the games listed.
std::string ReplayText(const std::vector<ReplayGame>& games) {
  Replay replay = RecordedReplay(VARNOX_VERSION, recording.startDate, games);
  replay.ticket = recording.ticket;
  return FormatReplay(replay);
}

void GameEnded(const ReplayGame& game) {
  recording.games.push_back(game);
  recording.best = std::max(recording.best, game.score);
  ShowBest();
  // For the score board, as the desktop sends it: the run up to this game's end naming it alone,
  // so each game is one run on the board however many the run holds. A quit game is no run.
  const std::string boardReplay = game.end == GameEnd::Quit ? "" : ReplayText({game});
  varnox_game_finished(ReplayText(recording.games).c_str(), boardReplay.c_str(),
                       int(recording.games.size()), game.ship, game.score, GameEndName(game.end));
}

void OnFrame(int frame) {
  ReplayGame ended;
  if (WatchFrame(recording.watch, frame, SampleGame(), ended)) GameEnded(ended);
}

}  // namespace

void StartRecording(int best, int64_t ticket, uint32_t seed) {
  recording = Recording{};
  recording.on = true;
  recording.startDate = UtcNow();
  recording.best = best;
  ShowBest();
  KeyRecordStart();
  if (ticket > 0) KeyRecordUseSeed(seed);
  recording.ticket = ticket;
  SetFrameObserver(OnFrame);
}

void FinishRecording() {
  if (!recording.on) return;
  SetFrameObserver(nullptr);
  ReplayGame ended;
  if (WatchQuit(recording.watch, ended)) GameEnded(ended);
  recording.on = false;
}
