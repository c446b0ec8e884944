// record_replay.cpp -- a test tool: plays a keys file on the headless backend with the game's key
// recorder and game watch on, as the game records a player, and prints the replay it made.
//
//   record_replay KEYS SEED FRAMES > run.replay
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/common/data_folder.h"
#include "verify/game_watch.h"
#include "records/replay_file.h"
#include "platform/frame_observer.h"
#include "backends/headless/headless.h"
#include "platform/key_record.h"
#include "game/shell/main_loop.h"
#include "records/keys_file.h"
#include "version.h"

namespace {

GameWatch watch;
std::vector<ReplayGame> games;

void WatchGames(int frame) {
  ReplayGame ended;
  if (WatchFrame(watch, frame, SampleGame(), ended)) games.push_back(ended);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: record_replay KEYS SEED FRAMES\n", stderr);
    return 2;
  }
  std::vector<KeySpan> keys;
  std::string error;
  if (!LoadKeysFile(argv[1], keys, error)) {
    fprintf(stderr, "record_replay: %s\n", error.c_str());
    return 2;
  }
  if (!EnterDataFolder("", "record_replay")) return 1;
  HeadlessSetKeys([&keys](int frame, int code) { return KeyHeldInFrame(keys, frame, code); });
  HeadlessSetTicks(uint32_t(strtoul(argv[2], nullptr, 10)));
  HeadlessSetFrameLimit(atoi(argv[3]));
  KeyRecordStart();
  SetFrameObserver(WatchGames);
  RunGame();
  SetFrameObserver(nullptr);
  ReplayGame ended;
  if (WatchQuit(watch, ended)) games.push_back(ended);
  const Replay replay{VARNOX_VERSION, "2026-12-18T12:00:00Z", RecordedSeed(), RecordedFrames(),
                      games, RecordedSpans()};
  fputs(FormatReplay(replay).c_str(), stdout);
  return 0;
}
