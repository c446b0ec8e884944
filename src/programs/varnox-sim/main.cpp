// main.cpp -- varnox-sim, the headless runner: the real game with scripted keys, state dumps,
// call traces and screenshots.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "dump/final_dump.h"
#include "dump/state_session.h"
#include "game/shell/main_loop.h"
#include "options.h"
#include "outputs.h"
#include "platform/picture_prefetch.h"
#include "platform/trace.h"
#include "programs/common/data_folder.h"
#include "programs/common/font_cache.h"
#include "records/keys_file.h"
#include "records/replay_file.h"
#include "verify/replay_run.h"
#include "verify_run.h"
#include "version.h"

namespace {

// A standard stream closed by the caller gets a read-only stand-in, so no file the runner opens
// takes its number and writes to it fail as they should.
void FillClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int standIn = open("/dev/null", O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      close(standIn);
    }
  }
}

}  // namespace

// Exit status: the game's own (with --verify: 0 when every game holds, else 1), 2 for a bad
// command line or input, 1 when an output asked for could not be written in full.
int main(int argc, char** argv) {
  FillClosedStandardStreams();
  signal(SIGXFSZ, SIG_IGN);  // past a file-size limit a write fails and is reported instead
  SimOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      fputs(SIM_USAGE, stdout);
      return 0;
    case ParseResult::Error:
      fprintf(stderr, "varnox-sim: %s\n%s", error.c_str(), SIM_USAGE);
      return 2;
    case ParseResult::Run:
      break;
  }

  KeysInput input;
  const bool verifying = !options.verifyPath.empty();
  if (verifying) options.keysPath = options.verifyPath;
  if (!options.keysPath.empty() && !LoadKeysOrReplay(options.keysPath, input, error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    return 2;
  }
  CheckPlan plan;
  if (verifying && !PlanVerify(options.verifyPath, input, plan)) return 2;
  if (verifying) {
    if (plan.frames == 0) return ReportVerify(input.replay, plan);  // settled without playing
    options.frames = plan.frames;
  }
  if (input.isReplay) {  // a replay plays as recorded, unless --seed or --frames says otherwise
    if (!options.seedGiven) options.seed = input.replay.seed;
    if (options.frames == 0) options.frames = input.replay.frames;
  }
  if (!PrepareStates({.loadPath = options.loadStatePath,
                      .frames = options.frames,
                      .saveFrame = options.saveStateFrame,
                      .savePath = options.saveStatePath,
                      .version = VARNOX_VERSION,
                      .atBoss = input.isReplay && ReplayUsed(input.replay, "boss")},
                     error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    return 2;
  }
  // The keys are read and every output path is absolute: now the data folder may be entered,
  // before any output exists, so a run that cannot find its data writes nothing.
  if (!EnterDataFolder(options.dataDir, "varnox-sim")) return 1;
  PrefetchPictureFolder(GAME_DATA_FOLDER);  // decodes while the rest starts up
  UseFontCache();
  SimOutputs outputs;
  if (!OpenOutputs(options, outputs, error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    return 2;
  }
  HeadlessSetFrameHook([&](int frame, const uint32_t* pixels) {
    WriteFrameOutputs(options, outputs, frame, pixels);
  });
  if (outputs.traceStream) TraceStart(outputs.traceStream, options.traceOnly.c_str());

  int status = 0;
  if (verifying) {
    RunCheck(input.replay, plan, RunGame);
  } else {
    ReplayRun run;
    run.keys = input.isReplay ? input.replay.spans : IndexKeySpans(input.spans);
    run.seed = options.seed;
    run.frames = options.frames;
    run.runGame = RunGame;
    status = RunReplay(run).status;
  }

  bool outputsWritten = CloseOutputs(options, outputs);
  if (!FinishStates(error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    outputsWritten = false;
  }
  if (!options.dumpFinalPath.empty() && !WriteFinalDump(options.dumpFinalPath, error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    outputsWritten = false;
  }
  if (!outputsWritten) return 1;
  return verifying ? ReportVerify(input.replay, plan) : status;
}
