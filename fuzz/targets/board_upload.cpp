// board_upload.cpp -- fuzzes the board's reading of an uploaded replay: any bytes are refused
// with a one-line reason or give at most 64 runs, each a finished game of the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/board/upload.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  Replay replay;
  std::vector<RunClaim> runs;
  std::string error;
  if (!ReadUpload(body, replay, runs, error)) {
    if (error.empty() || error.find('\n') != std::string::npos || !runs.empty()) __builtin_trap();
    return 0;
  }
  if (runs.empty() || runs.size() > MAX_RUNS_PER_UPLOAD) __builtin_trap();
  for (const RunClaim& run : runs) {
    if (run.game < 1 || size_t(run.game) > replay.games.size()) __builtin_trap();
    const ReplayGame& game = replay.games[size_t(run.game) - 1];
    if (game.end == GameEnd::Quit || run.score != game.score || run.ship != game.ship ||
        run.frames < 1)
      __builtin_trap();
  }
  return 0;
}
