// record_replay.cpp -- a test tool: plays a keys file on the headless backend with the session
// recorder on, as the game records a player, and prints the replay it made.
//
//   record_replay KEYS SEED FRAMES > run.replay
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dump/play_sample.h"
#include "game/shell/main_loop.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "programs/common/data_folder.h"
#include "records/keys_file.h"
#include "records/replay_file.h"
#include "records/session_recorder.h"
#include "version.h"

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
  KeyScriptStart(IndexKeySpans(keys), uint32_t(strtoul(argv[2], nullptr, 10)));
  SetFrameLimit(atoi(argv[3]));
  Replay run;
  SessionRecordStart({VARNOX_VERSION, "2026-12-18T12:00:00Z", SamplePlay, nullptr,
                      [&run](SessionGame ended) { run = std::move(ended.run); }});
  RunGame();
  SessionRecordFinish();
  fputs(FormatReplay(run).c_str(), stdout);
  return 0;
}
