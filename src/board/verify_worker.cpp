// verify_worker.cpp -- the worker process: one replay in, one verdict line out.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "game/shell/main_loop.h"
#include "platform/font.h"
#include "platform/game_data.h"
#include "platform/picture_prefetch.h"
#include "records/replay_file.h"
#include "sandbox_probe.h"
#include "upload.h"
#include "verify/game_identity.h"
#include "verify/replay_check.h"
#include "verify_process.h"
#include "version.h"
#include "worker_command.h"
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
  WorkerCommand command;
  if (!ParseWorkerArguments(argc, argv, command))
    Answer({{"error", "the verifier's command line does not read"}});
  const std::string& dataFolder = command.dataFolder;
  const int maxGameFrames =
      command.maxGameFrames > 0 ? command.maxGameFrames : MAX_CHECKED_GAME_FRAMES;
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
  // The runner's --verify, on the finished games; every key the game reads is noted for the
  // games' identities.
  StartNotingKeyReads();
  RunCheck(replay, plan, RunGame,
           [](int frame, GameKey key, bool down) { NoteKeyRead(frame, key, down); });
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
