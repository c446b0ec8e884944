// outputs.cpp -- opening, writing and closing the runner's outputs.
#include "outputs.h"

#include "../../src/platform/canvas.h"
#include "dump.h"
#include "frame_list.h"
#include "screenshot.h"

namespace {

constexpr size_t OUTPUT_BUFFER_BYTES = 1 << 20;

FILE* OpenOutput(const std::string& path, std::string& error) {
  FILE* file = path == "-" ? stdout : fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot open for writing";
    return nullptr;
  }
  setvbuf(file, nullptr, _IOFBF, OUTPUT_BUFFER_BYTES);
  return file;
}

// Flushes and closes one output; false when any write to it failed.
bool CloseOutput(FILE* file, const std::string& path) {
  bool ok = fflush(file) == 0 && !ferror(file);
  if (file != stdout) ok = fclose(file) == 0 && ok;
  if (!ok) fprintf(stderr, "varnox-sim: %s: write failed\n", path.c_str());
  return ok;
}

}  // namespace

bool OpenOutputs(const SimOptions& options, SimOutputs& outputs, std::string& error) {
  if (!options.dumpPath.empty() && !(outputs.dump = OpenOutput(options.dumpPath, error)))
    return false;
  if (!options.tracePath.empty()) {
    // Both logs may go to one file: they then share one stream and keep their order.
    outputs.trace = options.tracePath == options.dumpPath ? outputs.dump
                                                          : OpenOutput(options.tracePath, error);
    if (!outputs.trace) return false;
  }
  outputs.shotTaken.assign(options.shots.size(), false);
  return true;
}

void WriteFrameOutputs(const SimOptions& options, SimOutputs& outputs, int frame,
                       const uint32_t* pixels) {
  if (outputs.dump && (options.dumpFrames.empty() || SpansCover(options.dumpFrames, frame))) {
    outputs.line.clear();
    AppendFrameJson(outputs.line, frame, options.dumpMap, options.dumpOnly);
    fwrite(outputs.line.data(), 1, outputs.line.size(), outputs.dump);
  }
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (options.shots[i].frame != frame) continue;
    outputs.shotTaken[i] = true;
    if (!WriteScreenshot(options.shots[i].path.c_str(), pixels, CANVAS_WIDTH, CANVAS_HEIGHT)) {
      fprintf(stderr, "varnox-sim: %s: cannot write the screenshot\n",
              options.shots[i].path.c_str());
      outputs.shotFailed = true;
    }
  }
}

bool CloseOutputs(const SimOptions& options, SimOutputs& outputs) {
  bool ok = !outputs.shotFailed;
  if (outputs.dump) ok = CloseOutput(outputs.dump, options.dumpPath) && ok;
  if (outputs.trace && outputs.trace != outputs.dump)
    ok = CloseOutput(outputs.trace, options.tracePath) && ok;
  outputs.dump = outputs.trace = nullptr;
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (outputs.shotTaken[i]) continue;
    fprintf(stderr, "varnox-sim: %s: pass %d was never presented\n", options.shots[i].path.c_str(),
            options.shots[i].frame);
    ok = false;
  }
  return ok;
}
