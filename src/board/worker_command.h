// worker_command.h -- the verification worker's command line, written by the board when it starts
// one and read back by the worker: "varnox-board verify-worker --data DIR --max-game-frames N".
#pragma once

#include <string>
#include <vector>

namespace board {

// varnox-board's command that runs a worker.
constexpr char WORKER_COMMAND[] = "verify-worker";

struct WorkerCommand {
  std::string dataFolder;  // holds the game's data/
  int maxGameFrames = 0;   // 0: the check's own cap
};

// The whole argument list, program name first.
std::vector<std::string> WorkerArguments(const WorkerCommand& command);

// Reads an argument list as WorkerArguments writes it; false for any other.
bool ParseWorkerArguments(int argc, const char* const* argv, WorkerCommand& command);

}  // namespace board
