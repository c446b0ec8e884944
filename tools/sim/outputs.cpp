// outputs.cpp -- opening, writing and closing the runner's outputs.
#include "outputs.h"

#include "../../src/platform/canvas.h"
#include "../../src/platform/trace.h"
#include "dump.h"
#include "frame_list.h"
#include "screenshot.h"

namespace {

constexpr size_t OUTPUT_BUFFER_BYTES = 1 << 20;
constexpr char WRITE_FAILED[] = "write failed";

bool Open(OutputFile& out, const std::string& path, std::string& error) {
  if (!OutputOpen(out, path, WRITE_FAILED, error)) return false;
  setvbuf(out.stream, nullptr, _IOFBF, OUTPUT_BUFFER_BYTES);
  return true;
}

// The trace writes through its own calls: a failed one shows in the stream's error flag, and the
// trace then stops, so nothing more goes to a broken file.
void CheckTrace(SimOutputs& outputs) {
  if (outputs.traceStream == nullptr || !ferror(outputs.traceStream)) return;
  TraceStop();
  OutputFile& owner = outputs.trace.stream ? outputs.trace : outputs.dump;
  OutputFail(owner, "a write did not complete");
  outputs.traceStream = nullptr;
}

}  // namespace

bool OpenOutputs(const SimOptions& options, SimOutputs& outputs, std::string& error) {
  if (!options.dumpPath.empty() && !Open(outputs.dump, options.dumpPath, error)) return false;
  if (!options.tracePath.empty()) {
    // Both logs may go to one file: they then share one stream and keep their order.
    if (options.tracePath == options.dumpPath) {
      outputs.traceStream = outputs.dump.stream;
    } else {
      if (!Open(outputs.trace, options.tracePath, error)) {
        OutputFail(outputs.dump, "not written: another output could not be opened");
        OutputFinish(outputs.dump);
        return false;
      }
      outputs.traceStream = outputs.trace.stream;
    }
  }
  outputs.shotTaken.assign(options.shots.size(), false);
  return true;
}

void WriteFrameOutputs(const SimOptions& options, SimOutputs& outputs, int frame,
                       const uint32_t* pixels) {
  CheckTrace(outputs);
  if (outputs.dump.stream && !outputs.dump.failed &&
      (options.dumpFrames.empty() || SpansCover(options.dumpFrames, frame))) {
    outputs.line.clear();
    AppendFrameJson(outputs.line, frame, options.dumpMap, options.dumpOnly);
    OutputWrite(outputs.dump, outputs.line.data(), outputs.line.size());
  }
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (options.shots[i].frame != frame) continue;
    outputs.shotTaken[i] = true;
    if (!WriteScreenshot(options.shots[i].path, pixels, CANVAS_WIDTH, CANVAS_HEIGHT))
      outputs.shotFailed = true;
  }
}

bool CloseOutputs(const SimOptions& options, SimOutputs& outputs) {
  CheckTrace(outputs);
  TraceStop();
  bool ok = !outputs.shotFailed;
  ok = OutputFinish(outputs.dump) && ok;
  ok = OutputFinish(outputs.trace) && ok;
  outputs.traceStream = nullptr;
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (outputs.shotTaken[i]) continue;
    fprintf(stderr, "varnox-sim: %s: pass %d was never presented\n", options.shots[i].path.c_str(),
            options.shots[i].frame);
    ok = false;
  }
  return ok;
}
