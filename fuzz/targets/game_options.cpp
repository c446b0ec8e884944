// game_options.cpp -- fuzzes the game's command line.
#include "fuzz/fuzz_argv.h"
#include "programs/varnox/command_line.h"

// Turns the input into arguments for ParseCommandLine and ignores the result, so only a crash
// inside counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzArgv args("varnox", data, size);
  GameOptions options;
  std::string error;
  ParseCommandLine(args.argc(), args.argv.data(), options, error);
  return 0;
}
