// worker_command.cpp -- writing and reading the worker's arguments.
#include "worker_command.h"

#include <cstring>

#include "records/frame_list.h"

namespace board {

namespace {

constexpr char DATA[] = "--data";
constexpr char MAX_GAME_FRAMES[] = "--max-game-frames";
// 2^30 fits an int, so the narrowing cast in ParseWorkerArguments loses nothing.
constexpr long long MOST_GAME_FRAMES = 1LL << 30;

}  // namespace

std::vector<std::string> WorkerArguments(const WorkerCommand& command) {
  return {"varnox-board", WORKER_COMMAND, DATA, command.dataFolder, MAX_GAME_FRAMES,
          std::to_string(command.maxGameFrames)};
}

// Strictly positional: six arguments in the order WorkerArguments writes, with argv[0] not
// compared. command is filled only after every check passes, so a false return leaves it as it
// was.
bool ParseWorkerArguments(int argc, const char* const* argv, WorkerCommand& command) {
  long long frames = 0;
  if (argc != 6 || strcmp(argv[1], WORKER_COMMAND) != 0 || strcmp(argv[2], DATA) != 0 ||
      strcmp(argv[4], MAX_GAME_FRAMES) != 0 ||
      !ParseWholeNumber(argv[5], 0, MOST_GAME_FRAMES, frames))
    return false;
  command.dataFolder = argv[3];
  command.maxGameFrames = int(frames);
  return true;
}

}  // namespace board
