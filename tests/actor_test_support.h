// actor_test_support.h -- helpers for the actor suites: a running headless platform, empty pools,
// and a capture of the platform call trace.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../src/actors/objects.h"
#include "../src/platform/platform.h"
#include "../src/platform/trace.h"

// A namespace of their own, so these inline helpers never merge with other suites' same-named ones.
namespace actor_test {

// Starts the headless platform (so drawing and sound calls are traced) and frees every pool slot.
inline void StartActorTest() {
  LibInit();
  memset(shots, 0, sizeof shots);
  memset(enemies, 0, sizeof enemies);
  memset(bosses, 0, sizeof bosses);
  memset(explosions, 0, sizeof explosions);
  memset(sparks, 0, sizeof sparks);
}

// Records the named platform calls from construction on; Take() returns the lines recorded since
// the last Take() without the frame number, e.g. "BlitPictureRect 10 20 0 0 32 32 -1 1 0".
class TraceCapture {
 public:
  explicit TraceCapture(const char* operations) {
    out_ = open_memstream(&buffer_, &size_);
    TraceStart(out_, operations);
  }
  ~TraceCapture() {
    TraceStop();
    fclose(out_);
    free(buffer_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<std::string> Take() {
    fflush(out_);
    std::vector<std::string> lines;
    std::istringstream text(std::string(buffer_, size_).substr(taken_));
    taken_ = size_;
    std::string line;
    while (std::getline(text, line)) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }

 private:
  FILE* out_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
};

// Live slot indices of a pool, lowest first.
template <int N>
std::vector<int> LiveSlots(const GameObject (&pool)[N]) {
  std::vector<int> live;
  for (int i = 0; i < N; ++i)
    if (pool[i].active == 1) live.push_back(i);
  return live;
}

}  // namespace actor_test
