// recording.cpp -- the page's recording: the session recorder's games handed to the page as each
// ends, with the run's replay and the board's.
#include "recording.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "dump/play_sample.h"
#include "platform/window/front_end.h"
#include "platform/window/overlay.h"
#include "platform/window/practice.h"
#include "programs/common/front_end_view.h"
#include "records/replay_file.h"
#include "records/session_recorder.h"
#include "version.h"

namespace {

bool on = false;
int best = 0;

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
  snprintf(text, sizeof text, "BEST SCORE %d", best);
  OverlaySetPauseDetail(best > 0 ? text : "");
}

// The page keeps the run's replay (the desktop's file) and sends the board's one-game replay; a
// session that ends between games hands it nothing new. A game that is no score (quit, or played
// with practice) is kept as a replay but never among the best scores.
void GameEnded(const SessionGame& ended) {
  if (!ended.game) return;
  const ReplayGame& game = *ended.game;
  if (IsScore(ended)) best = std::max(best, game.score);
  ShowBest();
  const std::optional<Replay> board = BoardReplay(ended);
  const std::string boardText = board ? FormatReplay(*board) : "";
  TellFrontEndGameEnded(game, int(ended.number));
  const int place = varnox_game_finished(FormatReplay(ended.run).c_str(), boardText.c_str(),
                                         int(ended.number), game.ship, game.score,
                                         GameEndName(game.end), IsScore(ended) ? 1 : 0);
  if (place >= 0 && IsScore(ended)) FrontEndPostRank(place);
}

}  // namespace

void StartRecording(int bestSoFar, int64_t ticket, uint32_t seed, bool keysTaken) {
  on = true;
  best = bestSoFar;
  ShowBest();
  SessionRecordStart({.gameVersion = VARNOX_VERSION,
                      .date = UtcNow(),
                      .sample = SamplePlay,
                      .practiceUsed = PracticeUsed,
                      .gameEnded = GameEnded,
                      .afterFrame = ShowGameToFrontEnd,
                      .keysTaken = keysTaken,
                      .ticket = ticket,
                      .ticketSeed = seed});
}

void FinishRecording() {
  if (!on) return;
  SessionRecordFinish();
  on = false;
}
