// verify_process.h -- one verification in a process of its own: the board runs itself as
// "verify-worker" with an empty environment, resource limits, the replay on its standard input
// and a one-line JSON verdict on its standard output, and kills it when its time is up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace board {

struct WorkerLimits {
  std::string dataFolder;       // holds the game's data/
  double wallSeconds = 60;      // killed after this long
  int cpuSeconds = 60;
  int64_t memoryBytes = int64_t(1) << 30;  // address space (not applied under AddressSanitizer)
  int maxGameFrames = 0;        // 0: the check's own cap
};

struct WorkerVerdict {
  int game = 0;
  bool ok = false;
  bool played = false;
  int64_t score = 0;
  std::string reason;
};

struct WorkerOutcome {
  bool finished = false;         // the worker answered; else failure says what became of it
  std::string failure;
  std::vector<WorkerVerdict> verdicts;
};

WorkerOutcome VerifyInWorker(const std::string& replay, const WorkerLimits& limits);

// The worker's side, run by "varnox-board verify-worker": reads the replay from standard input,
// checks its finished games and writes the verdict line. Returns the exit status.
int RunVerifyWorker(int argc, char** argv);

}  // namespace board
