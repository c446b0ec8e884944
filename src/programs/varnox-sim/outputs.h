// outputs.h -- the runner's output files: the state dump, the trace and the screenshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "output_file.h"

struct SimOutputs {
  OutputFile dump;
  OutputFile trace;
  FILE* traceStream = nullptr;  // the trace's file, or the dump's when both go to one path
  std::vector<bool> shotTaken;  // per --shot request
  bool shotFailed = false;
};

// Opens the dump and trace files before the game starts; false with error when one cannot be.
bool OpenOutputs(const SimOptions& options, SimOutputs& outputs, std::string& error);

// After a frame's PresentFrame: dumps it if wanted, writes the screenshots asked for it.
void WriteFrameOutputs(const SimOptions& options, SimOutputs& outputs, int frame,
                       const uint32_t* pixels);

// Flushes and closes the files and puts them in place; reports on standard error any output that
// failed and any screenshot whose pass was never presented. False when something was reported.
bool CloseOutputs(const SimOptions& options, SimOutputs& outputs);
