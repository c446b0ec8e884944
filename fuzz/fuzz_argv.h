// fuzz_argv.h -- a fuzz input as a command line: its arguments, split at NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzArgv {
  std::vector<std::string> words;
  std::vector<char*> argv;  // argc entries, then a null

  FuzzArgv(const char* program, const uint8_t* data, size_t size) : words{program, ""} {
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0)
        words.emplace_back();
      else
        words.back() += char(data[i]);
    }
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
  }
  int argc() const { return int(words.size()); }
};
