// sim_options.cpp -- fuzzes the runner's command line.
#include "fuzz/fuzz_argv.h"
#include "programs/varnox-sim/options.h"

// Hands the input to ParseOptions as an argument list; accepted or refused, the run passes unless
// the parser crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzArgv args("varnox-sim", data, size);
  SimOptions options;
  std::string error;
  ParseOptions(args.argc(), args.argv.data(), options, error);
  return 0;
}
