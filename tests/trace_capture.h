// trace_capture.h -- test helper: records the platform-call trace in memory and reads it back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/trace.h"

// One traced platform call; frame counted from the capture's start (the next frame is 1).
struct TracedCall {
  int frame;
  std::string op;
  std::string args;
};

// Records the chosen operations ("BlitPicture,PlayClip"; null for all) while it lives.
class TraceCapture {
 public:
  explicit TraceCapture(const char* only) : base_(RunFrame()) {
    out_ = open_memstream(&buffer_, &size_);
    TraceStart(out_, only);
  }
  ~TraceCapture() {
    TraceStop();
    fclose(out_);
    free(buffer_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // Every line as written: "FRAME OPERATION ARGS", the frame as the platform counts it.
  std::vector<std::string> Lines() { return SplitFrom(0); }

  // "OPERATION ARGS" of every call in one frame (as the platform counts it), in order.
  std::vector<std::string> Frame(int frame) {
    std::vector<std::string> calls;
    const std::string prefix = std::to_string(frame) + " ";
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) calls.push_back(line.substr(prefix.size()));
    return calls;
  }

  // "OPERATION ARGS" of the calls recorded since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> lines = SplitFrom(taken_);
    taken_ = size_;
    for (std::string& line : lines) line = line.substr(line.find(' ') + 1);
    return lines;
  }

  // Every call parsed, frames counted from the capture's start.
  std::vector<TracedCall> Calls() {
    std::vector<TracedCall> calls;
    for (const std::string& line : Lines()) {
      TracedCall call;
      std::istringstream fields(line);
      fields >> call.frame >> call.op;
      call.frame -= base_;
      std::getline(fields >> std::ws, call.args);
      calls.push_back(call);
    }
    return calls;
  }

  // The calls of one operation only.
  std::vector<TracedCall> Of(const std::string& op) {
    std::vector<TracedCall> kept;
    for (const TracedCall& call : Calls())
      if (call.op == op) kept.push_back(call);
    return kept;
  }

 private:
  std::vector<std::string> SplitFrom(size_t offset) {
    TraceFlush();
    fflush(out_);
    std::vector<std::string> lines;
    std::istringstream in(std::string(buffer_, size_).substr(offset));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  int base_;
  FILE* out_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
};
