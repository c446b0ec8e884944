// verify_process.h -- one verification in a process of its own: the board runs itself as
// "verify-worker" with an empty environment, resource limits, the replay on its standard input
// and a one-line JSON verdict on its standard output, and kills it when its time is up.
//
// Only the re-play's own doing counts against a run: its verdicts, or its CPU time spent. A
// worker that could not start, died of anything else, ran past its wall-clock safety net with
// CPU time to spare, or gave no readable verdict failed the server, and the upload is tried again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct WorkerLimits {
  std::string dataFolder;       // holds the game's data/
  int cpuSeconds = 60;          // the re-play's budget: past it, its runs are rejected
  double wallSeconds = 240;     // a safety net well above it: a loaded machine is no rejection
  int64_t memoryBytes = int64_t(1) << 30;  // address space (not applied under AddressSanitizer)
  int maxGameFrames = 0;        // 0: the check's own cap
};

struct WorkerVerdict {
  int game = 0;
  bool ok = false;
  bool played = false;
  int64_t score = 0;
  std::string reason;
  std::string identity;  // of an accepted game (verify/game_identity.h)
};

enum class WorkerEnd {
  Answered,     // verdicts came back
  OverBudget,   // the re-play spent its CPU time: its runs are rejected with failure
  ServerFault,  // the server's failure, not the run's: failure says what, and it is tried again
};

struct WorkerOutcome {
  WorkerEnd end = WorkerEnd::ServerFault;
  std::string failure;
  std::vector<WorkerVerdict> verdicts;
};

// Where a thread shows its running worker, so that another may kill it: a worker is killed only
// while it has not been reaped, so a process id reused since is never signalled.
class RunningWorker {
 public:
  void Set(pid_t pid);
  void Clear();
  void Kill();

 private:
  std::mutex mutex_;
  pid_t pid_ = 0;
};

WorkerOutcome VerifyInWorker(const std::string& replay, const WorkerLimits& limits,
                             RunningWorker* shown = nullptr);

// The worker's side, run by "varnox-board verify-worker": reads the replay from standard input,
// checks its finished games and writes the verdict line. Returns the exit status.
int RunVerifyWorker(int argc, char** argv);

}  // namespace board
