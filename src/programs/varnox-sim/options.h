// options.h -- the runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/frame_list.h"

struct ShotRequest {
  int frame;
  std::string path;
};

struct SimOptions {
  int frames = 0;  // 0: run until the game ends by itself
  uint32_t seed = 1;
  bool seedGiven = false;  // a replay's own seed is used unless --seed is given
  std::string keysPath;
  std::string verifyPath;  // --verify FILE: the replay to re-play and check
  std::string dumpPath;               // "-" is standard output
  std::vector<FrameSpan> dumpFrames;  // empty: every frame
  bool dumpMap = false;
  std::vector<std::string> dumpOnly;  // empty: every variable and pool
  std::string tracePath;
  std::string traceOnly;
  std::vector<ShotRequest> shots;
  std::string dumpFinalPath;  // --dump-final FILE: the state at exit, one dump line
  int saveStateFrame = 0;      // --save-state FRAME FILE; 0: none
  std::string saveStatePath;
  std::string loadStatePath;  // --load-state FILE: start from a saved state
  std::string dataDir;  // --data DIR: the folder that holds data/ (empty: searched for)
};

enum class ParseResult { Run, Help, Error };

extern const char SIM_USAGE[];

// Reads argv into options. On Error, error says what is wrong.
ParseResult ParseOptions(int argc, const char* const* argv, SimOptions& options,
                         std::string& error);
