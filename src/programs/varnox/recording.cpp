// recording.cpp -- saving the run's replay and the best scores as games end.
#include "recording.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>

#include "base/file_write.h"
#include "base/regular_file.h"
#include "board_replays.h"
#include "board_sender.h"
#include "dump/play_sample.h"
#include "front_end_link.h"
#include "platform/window/front_end.h"
#include "platform/window/overlay.h"
#include "platform/window/practice.h"
#include "programs/common/xdg_files.h"
#include "records/replay_file.h"
#include "records/session_recorder.h"
#include "replay_folder.h"
#include "save_queue.h"
#include "scores.h"
#include "version.h"

namespace {

struct Recording {
  bool on = false;
  std::string folder;      // $XDG_DATA_HOME/varnox/replays
  std::string fileName;    // this run's replay, in folder
  ScoreTable scores;
  bool scoresLoaded = false;
  bool replayWarned = false;  // one line per kind of trouble, not one per game
  bool scoresWarned = false;
  size_t games = 0;        // ended so far (the frame's thread's)
  bool finishing = false;  // the game's loop is over: the front end hears of no more games
};

Recording recording;
// The scores and the warnings are the saves' once the run has started: the saves run on a thread
// of their own (save_queue.h), the frame's thread only lists the games and hands them over.
std::mutex scoresMutex;

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

void Warn(bool& warned, const std::string& what) {
  if (warned) return;
  warned = true;
  fprintf(stderr, "varnox: %s\n", what.c_str());
}

// Reads the best scores once. repair (the recording game): a damaged file is kept aside at once
// and its good lines written anew, and lines whose replay is gone (a game killed before its
// replay was written, or a replay deleted by hand) are dropped, in one line to the player;
// otherwise it is only reported.
void LoadScoresOnce(bool repair) {
  if (recording.scoresLoaded) return;
  recording.scoresLoaded = true;
  const std::string path = ScoresPath();
  if (path.empty()) return;
  if (!repair) {
    LoadScores(path, recording.scores, ReplaysFolder());
    if (recording.scores.damaged)
      fprintf(stderr, "varnox: %s (skipped)\n", recording.scores.problem.c_str());
    return;
  }
  ScoreUpdate update;
  update.replaysFolder = recording.folder;
  update.stamp = FileStamp(Now());
  std::string notice, error;
  if (!UpdateScores(path, update, recording.scores, notice, error))
    Warn(recording.scoresWarned, error);
  else if (!notice.empty())
    fprintf(stderr, "varnox: %s\n", notice.c_str());
}

// A finished game goes to the score board as the session recorder's one-game replay.
void SendGameToBoard(const SessionGame& ended) {
  const std::optional<Replay> replay = BoardReplay(ended);
  if (!replay) return;
  std::string name = recording.fileName;
  name.insert(name.rfind('.'), "-" + std::to_string(ended.number));
  board_client::SendToBoard(name, FormatReplay(*replay));
}

// A session in which no game started is no replay: it would only push real ones out.
void SaveReplay(const Replay& replay) {
  if (replay.frames < 1 || replay.games.empty() || recording.folder.empty()) return;
  std::string error;
  if (!MakeOwnFolder(recording.folder, error) ||
      !WriteOwnFile(recording.folder + "/" + recording.fileName, FormatReplay(replay), error)) {
    Warn(recording.replayWarned, "cannot save the replay: " + error);
    return;
  }
  recording.replayWarned = false;
}

void PruneRecordedReplays() {
  if (recording.folder.empty()) return;
  std::set<std::string> keep = {recording.fileName};
  for (const ScoreEntry& entry : recording.scores.entries) keep.insert(entry.replay);
  PruneReplays(recording.folder, keep);
}

// Adds the game to the best scores as the file is now: another copy of the game may have saved a
// score since. The game's place among its ship's best goes to the end-of-game panel.
void SaveScore(const ReplayGame& game, size_t gameNumber) {
  const std::string path = ScoresPath();
  if (path.empty()) return;
  const timespec now = Now();
  const ScoreEntry entry = {game.score, game.ship, UtcDate(now), recording.fileName,
                           int(gameNumber)};
  ScoreUpdate update;
  update.entry = &entry;
  update.stamp = FileStamp(now);
  std::string notice, error;
  if (!UpdateScores(path, update, recording.scores, notice, error)) {
    Warn(recording.scoresWarned, "cannot save the best scores: " + error);
  } else {
    recording.scoresWarned = false;
    FrontEndPostRank(ShipRank(recording.scores.entries, entry));
  }
  if (!notice.empty()) fprintf(stderr, "varnox: %s\n", notice.c_str());
}

void ShowBestScore() {
  if (recording.scores.entries.empty()) {
    OverlaySetPauseDetail("");
    return;
  }
  const ScoreEntry& best = recording.scores.entries.front();
  char text[64];
  if (best.game > 0)
    snprintf(text, sizeof text, "BEST SCORE %d  %s  GAME %d", best.score, ShipName(best.ship),
             best.game);
  else
    snprintf(text, sizeof text, "BEST SCORE %d  %s", best.score, ShipName(best.ship));
  OverlaySetPauseDetail(text);
}

// The saves' half of a game's end, on the saves' thread: the replay first, so that a score line
// never names a replay that a kill stopped from being written; then the score; then the pruning,
// knowing this game's score; then the board.
void SaveGame(const SessionGame& ended) {
  std::lock_guard lock(scoresMutex);
  SaveReplay(ended.run);
  const bool score = IsScore(ended);
  if (score) SaveScore(*ended.game, ended.number);
  PruneRecordedReplays();
  if (!score) return;
  SendGameToBoard(ended);
  ShowBestScore();
}

// The frame's half of a game's end: the front end hears of it, the saves get the rest.
void GameEnded(SessionGame ended) {
  if (ended.game) {
    recording.games = ended.number;
    if (!recording.finishing) TellFrontEndGameEnded(*ended.game, int(ended.number));
  }
  QueueSave([ended = std::move(ended)] { SaveGame(ended); });
}

}  // namespace

void StartRecording(bool keysTaken, int64_t ticket, uint32_t seed) {
  const timespec started = Now();
  recording = Recording{};
  recording.on = true;
  recording.fileName = ReplayFileName(started);
  const std::string data = DataFolder();
  std::string error;
  if (data.empty())
    Warn(recording.replayWarned, "no home folder (neither XDG_DATA_HOME nor HOME is set): "
                                 "games are not recorded");
  else if (!IsOwnFolderOrMissing(ReplaysFolder(), error))
    Warn(recording.replayWarned, "cannot save the replay: " + error + "; games are not recorded");
  else
    recording.folder = ReplaysFolder();
  // What writes cut short by a kill left behind.
  for (const std::string& folder : {ConfigFolder(), data, recording.folder, CacheFolder(),
                                    board_client::BoardReplaysFolder()})
    if (!folder.empty()) RemoveStaleTemporaryFiles(folder);
  LoadScoresOnce(true);
  // The frame's thread takes each replay from the recorder as it is at that frame (it goes on
  // recording); the saves get it, and write, on their own thread.
  SessionRecordStart({.gameVersion = VARNOX_VERSION,
                      .date = UtcDate(started),
                      .sample = SamplePlay,
                      .practiceUsed = PracticeUsed,
                      .gameEnded = GameEnded,
                      .afterFrame = ShowGameToFrontEnd,
                      .keysTaken = keysTaken,
                      .ticket = ticket,
                      .ticketSeed = seed});
}

void FinishRecording() {
  if (!recording.on) return;
  recording.finishing = true;
  SessionRecordFinish();
  FinishSaves();
  recording.on = false;
}

std::string RecordingReplayPath() {
  if (recording.folder.empty() || recording.games == 0) return "";
  return recording.folder + "/" + recording.fileName;
}

void ShowBestScoreOnPause() {
  std::lock_guard lock(scoresMutex);
  LoadScoresOnce(false);
  ShowBestScore();
}
