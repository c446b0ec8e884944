// verify_worker.cpp -- the worker process: one replay in, one verdict line out.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "records/replay_file.h"
#include "backends/headless/headless.h"
#include "game/shell/main_loop.h"
#include "platform/key_record.h"
#include "platform/font.h"
#include "platform/game_data.h"
#include "platform/picture_prefetch.h"
#include "sandbox_probe.h"
#include "upload.h"
#include "verify/game_identity.h"
#include "verify/replay_check.h"
#include "verify_process.h"
#include "version.h"
#include "worker_sandbox.h"

namespace board {

namespace {

// The replay, read whole from standard input (at most a byte more than an upload may hold).
std::string ReadInput() {
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, size_t(n));
    if (text.size() > MAX_UPLOAD_BYTES) break;
  }
  return text;
}

// Writes the answer and ends the worker at once: nothing else of its is kept, and the sanitized
// build's leak check at exit (which needs to trace the process) is not run inside the sandbox.
[[noreturn]] void Answer(const nlohmann::json& answer) {
  const std::string line = answer.dump() + "\n";
  _exit(fwrite(line.data(), 1, line.size(), stdout) == line.size() && fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

int RunVerifyWorker(int argc, char** argv) {
  signal(SIGXFSZ, SIG_IGN);  // no file may grow: a write past the limit fails instead
  std::string dataFolder;
  int maxGameFrames = MAX_CHECKED_GAME_FRAMES;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--data") == 0) dataFolder = argv[i + 1];
    if (strcmp(argv[i], "--max-game-frames") == 0 && atoi(argv[i + 1]) > 0)
      maxGameFrames = atoi(argv[i + 1]);
  }
  char started[4096] = "";
  if (!getcwd(started, sizeof started)) started[0] = '\0';
  std::string error;
  if (dataFolder.empty() || !RestrictFiles(dataFolder, error))
    Answer({{"error", "the verifier's sandbox: " + (dataFolder.empty() ? "no --data" : error)}});
  if (chdir(dataFolder.c_str()) != 0)
    Answer({{"error", "the verifier cannot enter the game's data folder"}});
  // The worker's threads start here, inside the file rules; the call filter then holds them all.
  PrefetchPictureFolder(GAME_DATA_FOLDER);
  FontPrepare();
  if (!RestrictCalls(error)) Answer({{"error", "the verifier's sandbox: " + error}});
  const std::string probed = SandboxProbe(started);

  const std::string text = ReadInput();
  Replay replay;
  if (text.size() > MAX_UPLOAD_BYTES || !ParseReplay(text, replay, error))
    Answer({{"error", "the stored replay does not read: " + error}});

  CheckPlan plan = PlanCheck(replay, FinishedGames(replay), VARNOX_VERSION, maxGameFrames);
  if (plan.frames > 0) {
    // As the runner plays a replay given as its keys: its seed, its keys, its frames.
    const std::vector<KeyMaskSpan>& spans = replay.spans;
    HeadlessSetFrameLimit(plan.frames);
    HeadlessSetTicks(replay.seed);
    HeadlessSetKeys([&spans](int frame, int scanCode) {
      const bool down = MaskSpansHold(spans, frame, scanCode);
      NoteKeyRead(frame, scanCode, down);
      return down;
    });
    StartNotingKeyReads();
    StartWatchingGames();
    RunGame();
    FinishCheck(replay, plan, StopWatchingGames());
  }
  nlohmann::json verdicts = nlohmann::json::array();
  for (const GameVerdict& verdict : plan.verdicts) {
    nlohmann::json item = {{"game", verdict.game}, {"ok", verdict.ok},
                           {"reason", verdict.reason + probed}};
    if (verdict.played) item["score"] = verdict.seen.score;
    if (verdict.ok) item["identity"] = NotedGameIdentity(replay.seed, verdict.seen.lastFrame);
    verdicts.push_back(item);
  }
  Answer({{"verdicts", verdicts}});
}

}  // namespace board
