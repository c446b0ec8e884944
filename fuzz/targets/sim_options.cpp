// sim_options.cpp -- fuzzes the runner's command line: the input is its arguments, split at NUL.
#include <string>
#include <vector>

#include "tools/sim/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1, "varnox-sim");
  words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += char(data[i]);
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  SimOptions options;
  std::string error;
  ParseOptions(int(argv.size()), argv.data(), options, error);
  return 0;
}
