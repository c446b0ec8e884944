// outputs.cpp -- opening, writing and closing the runner's outputs.
#include "outputs.h"

#include "base/record_pipe.h"
#include "dump/dump.h"
#include "platform/canvas.h"
#include "platform/trace.h"
#include "records/frame_list.h"
#include "screenshot.h"

namespace {

constexpr size_t OUTPUT_BUFFER_BYTES = 1 << 20;
constexpr char WRITE_FAILED[] = "write failed";

// The streams' buffers. Given here rather than left to the first write, which happens on the
// writer thread at a moment of its own; static, as standard output keeps its buffer to the end.
char dumpBuffer[OUTPUT_BUFFER_BYTES];
char traceBuffer[OUTPUT_BUFFER_BYTES];

bool Open(OutputFile& out, char* buffer, const std::string& path, std::string& error) {
  if (!OutputOpen(out, path, WRITE_FAILED, error)) return false;
  setvbuf(out.stream, buffer, _IOFBF, OUTPUT_BUFFER_BYTES);
  return true;
}

// Hands a queued dump's text to the dump file, on the writer thread. After a failure the file
// takes nothing more.
void WriteDumpText(void* context, const char* text, size_t size) {
  OutputWrite(*static_cast<OutputFile*>(context), text, size);
}
// The same when the trace shares the file: its lines so far go first.
void WriteDumpTextAfterTrace(void* context, const char* text, size_t size) {
  TraceWriteKeptLines();
  WriteDumpText(context, text, size);
}

// Once the trace is stopped (every line written): a write that failed shows in the stream's
// error flag, and its file is then reported and not put in place.
void StopTrace(SimOutputs& outputs) {
  TraceStop();
  if (outputs.traceStream == nullptr) return;
  if (ferror(outputs.traceStream)) {
    OutputFile& owner = outputs.trace.stream ? outputs.trace : outputs.dump;
    OutputFail(owner, "a write did not complete");
  }
  outputs.traceStream = nullptr;
}

}  // namespace

bool OpenOutputs(const SimOptions& options, SimOutputs& outputs, std::string& error) {
  if (!options.dumpPath.empty() && !Open(outputs.dump, dumpBuffer, options.dumpPath, error)) return false;
  if (!options.tracePath.empty()) {
    // Both logs may go to one file: they then share one stream and keep their order.
    if (options.tracePath == options.dumpPath) {
      outputs.traceStream = outputs.dump.stream;
    } else {
      if (!Open(outputs.trace, traceBuffer, options.tracePath, error)) {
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
  // The file is the writer thread's until CloseOutputs: whether it failed is not asked here.
  if (outputs.dump.stream &&
      (options.dumpFrames.empty() || SpansCover(options.dumpFrames, frame)))
    QueueFrameJson(frame, options.dumpMap, options.dumpOnly,
                   outputs.traceStream == outputs.dump.stream ? WriteDumpTextAfterTrace
                                                              : WriteDumpText,
                   &outputs.dump);
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (options.shots[i].frame != frame) continue;
    outputs.shotTaken[i] = true;
    if (!WriteScreenshot(options.shots[i].path, pixels, CANVAS_WIDTH, CANVAS_HEIGHT))
      outputs.shotFailed = true;
  }
}

bool CloseOutputs(const SimOptions& options, SimOutputs& outputs) {
  StopTrace(outputs);
  RecordsDrain();  // the queued frames are in the dump file
  bool ok = !outputs.shotFailed;
  ok = OutputFinish(outputs.dump) && ok;
  ok = OutputFinish(outputs.trace) && ok;
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (outputs.shotTaken[i]) continue;
    fprintf(stderr, "varnox-sim: %s: pass %d was never presented\n", options.shots[i].path.c_str(),
            options.shots[i].frame);
    ok = false;
  }
  return ok;
}
