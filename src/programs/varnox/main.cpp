// main.cpp -- the game's entry point: the command line, the data folder, then the game.
#include <csignal>
#include <cstdio>
#include <string>

#include "backends/sdl/environment.h"
#include "board_commands.h"
#include "board_sender.h"
#include "command_line.h"
#include "dump/boss_arrival.h"
#include "dump/final_dump.h"
#include "dump/saved_state.h"
#include "front_end_link.h"
#include "game/shell/main_loop.h"
#include "platform/picture_prefetch.h"
#include "platform/window/playback.h"
#include "platform/window/practice.h"
#include "platform/window/practice_start.h"
#include "platform/window/translation.h"
#include "player_settings.h"
#include "programs/common/data_folder.h"
#include "programs/common/font_cache.h"
#include "recording.h"
#include "replay_watch.h"
#include "records/replay_file.h"
#include "scores.h"
#include "ship_hit_area.h"
#include "version.h"

namespace {

const PracticeStateHooks STATE_HOOKS = {SavedStateBytes, SaveState, RestoreState,
                                         MoveToBossArrival};

// A replay taken over: recorded from here on as a practice session of its own.
void FlyOn(int) {
  StartRecording(true);
  PracticeStart(STATE_HOOKS);
  PracticeTookOver();
}

}  // namespace

int main(int argc, char** argv) {
  PrepareWindowEnvironment();  // first: no thread may run while the environment is written
  signal(SIGXFSZ, SIG_IGN);  // past a file-size limit a save fails and is reported, the game goes on
  GameOptions options;
  std::string error;
  switch (ParseCommandLine(argc, argv, options, error)) {
    case CommandLineResult::Done: return 0;
    case CommandLineResult::Error:
      fprintf(stderr, "varnox: %s\n%s", error.c_str(), GAME_USAGE);
      return 2;
    case CommandLineResult::Run: break;
  }
  if (options.listScores) return PrintScores(stdout);
  if (!options.submitPath.empty()) return board_client::SubmitReplay(options.submitPath);
  if (options.showBoard) return board_client::PrintBoard();
  const bool replaying = !options.replayPath.empty();
  bool replayAtBoss = false;
  if (replaying && !StartReplay(options, replayAtBoss)) return 2;
  if (replaying) {
    PracticeWatchReplay(STATE_HOOKS);
    if (replayAtBoss) PracticeStartAtBoss();
    PlaybackSetTakeOverHook(FlyOn);
  }
  if (!EnterDataFolder(options.dataDir, "varnox")) return 1;
  PrefetchPictureFolder(GAME_DATA_FOLDER);  // decodes while the rest starts up
  UseFontCache();
  UsePlayerSettings(options);
  ShowGameTextsIn(GetDisplayPreferences().language);
  ShowShipHitArea();

  if (!replaying) {
    // A sealed session starts on the ticket kept from the last one; the sender fetches the next.
    const BoardSettings board = PlayerBoardSettings();
    const auto ticket = board_client::TakeSessionTicket(board);
    board_client::StartBoardSender(board);
    StartRecording(false, ticket ? ticket->ticket : 0, ticket ? ticket->seed : 0);
    const bool atBoss = StartsAtBoss(options.start);
    if (options.practice || atBoss) StartPracticeSession(STATE_HOOKS, atBoss);
    StartFrontEnd(options);
  }
  ShowBestScoreOnPause();
  const int status = RunGame();
  if (status == -1) {  // no window: the backend has said why, in one line
    StopFrontEnd();
    board_client::StopBoardSender();
    return 1;
  }
  FinishRecording();  // also after a replay taken over
  StopFrontEnd();
  board_client::StopBoardSender();
  if (!replaying) RelaunchForFrontEnd(argv, RecordingReplayPath());
  if (PlaybackJumpTarget() > 0) {
    RestartReplayAt(PlaybackJumpTarget(), argc, argv);
    return 1;
  }

  if (!options.dumpFinalPath.empty() && !WriteFinalDump(options.dumpFinalPath, error)) {
    fprintf(stderr, "varnox: %s\n", error.c_str());
    return status == 0 ? 1 : status;
  }
  return status;
}
