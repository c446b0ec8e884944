// verify_worker.cpp -- the worker process: one replay in, one verdict line out.
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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
#include "platform/picture_prefetch.h"
#include "upload.h"
#include "verify/replay_check.h"
#include "verify_process.h"
#include "version.h"

namespace board {

namespace {

constexpr char GAME_DATA[] = "./data";  // the game's own paths, from the data folder

#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)  // Linux 6.2, newer than the system's headers
#endif

// Beyond the rlimits the board set (no file may grow), the kernel's Landlock, where it has it,
// refuses this process every change to the file system: opening for writing, truncating,
// making, removing or renaming. Its pipes, open already, stay usable. Best effort: a kernel
// without Landlock leaves the rlimits alone on guard.
void ForbidFileChanges() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return;
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs =
      LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
      LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
      LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
      LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
  const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0);
  if (ruleset < 0) return;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0) syscall(SYS_landlock_restrict_self, ruleset, 0);
  close(int(ruleset));
}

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

int Answer(const nlohmann::json& answer) {
  const std::string line = answer.dump() + "\n";
  return fwrite(line.data(), 1, line.size(), stdout) == line.size() && fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int RunVerifyWorker(int argc, char** argv) {
  signal(SIGXFSZ, SIG_IGN);  // no file may grow: a write past the limit fails instead
  ForbidFileChanges();
  std::string dataFolder;
  int maxGameFrames = MAX_CHECKED_GAME_FRAMES;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--data") == 0) dataFolder = argv[i + 1];
    if (strcmp(argv[i], "--max-game-frames") == 0 && atoi(argv[i + 1]) > 0)
      maxGameFrames = atoi(argv[i + 1]);
  }
  const std::string text = ReadInput();
  Replay replay;
  std::string error;
  if (text.size() > MAX_UPLOAD_BYTES || !ParseReplay(text, replay, error))
    return Answer({{"error", "the stored replay does not read: " + error}});
  if (dataFolder.empty() || chdir(dataFolder.c_str()) != 0)
    return Answer({{"error", "the verifier cannot enter the game's data folder"}});
  PrefetchPictureFolder(GAME_DATA);

  CheckPlan plan = PlanCheck(replay, FinishedGames(replay), VARNOX_VERSION, maxGameFrames);
  if (plan.frames > 0) {
    // As the runner plays a replay given as its keys: its seed, its keys, its frames.
    const std::vector<KeyMaskSpan>& spans = replay.spans;
    HeadlessSetFrameLimit(plan.frames);
    HeadlessSetTicks(replay.seed);
    HeadlessSetKeys([&spans](int frame, int scanCode) { return MaskSpansHold(spans, frame, scanCode); });
    StartWatchingGames();
    RunGame();
    FinishCheck(replay, plan, StopWatchingGames());
  }
  nlohmann::json verdicts = nlohmann::json::array();
  for (const GameVerdict& verdict : plan.verdicts) {
    nlohmann::json item = {{"game", verdict.game}, {"ok", verdict.ok}, {"reason", verdict.reason}};
    if (verdict.played) item["score"] = verdict.seen.score;
    verdicts.push_back(item);
  }
  return Answer({{"verdicts", verdicts}});
}

}  // namespace board
