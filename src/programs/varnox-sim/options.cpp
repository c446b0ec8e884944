// options.cpp -- parsing and checking the runner's command line.
#include "options.h"

#include <climits>
#include <cstring>
#include <sstream>
#include <string_view>

#include "base/absolute_path.h"
#include "dump/dump.h"

// Turns argv into a SimOptions in two stages. ParseOptions walks the arguments once, handles help,
// --dump-map and the two-value --save-state itself, and passes the one-value options through
// TakesValue to ApplyOption, which converts and stores each value as it comes. Combinations of
// options are checked only after the walk, so their order on the command line does not matter. The
// first problem ends the parse with error set, and options may by then be partly filled.
const char SIM_USAGE[] =
    "usage: varnox-sim [options]\n"
    "  --frames N          run N passes of the main loop, then close the window\n"
    "  --seed S            the tick count read at start-up, so srand(S) (default 1)\n"
    "  --keys FILE         held keys, lines \"FROM[-TO] KEY[+KEY...]\" (keys: esc z space up down\n"
    "                      left right; frames from 1; # starts a comment), or a replay the game\n"
    "                      recorded (its seed and length apply unless --seed or --frames is given)\n"
    "  --verify FILE       re-play a replay and hold each game to its \"game\" line: one line per\n"
    "                      game, \"game 1 ship 1 score 5100: ok\" or what differs; status 0 only\n"
    "                      when every game holds (with no --keys, --seed or --frames)\n"
    "  --dump FILE         one JSON line of game state per frame (- for standard output)\n"
    "  --dump-frames LIST  dump only these frames, e.g. 5,10-20\n"
    "  --dump-map          add the map's \"chip\" and \"spawn\" layers to every dumped frame\n"
    "  --dump-only NAMES   dump only these variables and pools, e.g. scene,lives,bosses\n"
    "  --dump-final FILE   write the state at exit as one dump line (- for standard output)\n"
    "  --trace FILE        log the platform calls, FRAME OPERATION ARGS... (- for standard "
    "output)\n"
    "  --trace-only OPS    log only these operations, e.g. PresentFrame,PlayClip\n"
    "  --shot N:FILE.png   write the frame presented in pass N as a PNG (repeatable)\n"
    "  --save-state N FILE write the state at the start of frame N, for --load-state\n"
    "  --load-state FILE   start from a saved state (--keys and --frames still count from the\n"
    "                      session's frame 1); only this build's own files are read\n"
    "  --data DIR          read the game's files from DIR/data (default: searched for, as the\n"
    "                      game does)\n"
    "  --help              show this text\n";

namespace {

// Splits at the first colon, so the file name may hold colons itself: "12:a:b.png" gives frame 12
// and path "a:b.png". A missing colon, an empty file name or a bad number is refused, and shot is
// then left as it was.
bool ParseShot(std::string_view text, ShotRequest& shot) {
  const size_t colon = text.find(':');
  long long frame = 0;
  if (colon == std::string_view::npos || colon + 1 == text.size() ||
      !ParseWholeNumber(text.substr(0, colon), 1, INT_MAX, frame))
    return false;
  shot = {int(frame), std::string(text.substr(colon + 1))};
  return true;
}

// Reads the value of one option; false with error set when it is bad.
bool ApplyOption(std::string_view name, std::string_view value, SimOptions& options,
                 std::string& error) {
  // Wider than the fields it feeds, so a value is held to its range before it is narrowed:
  // 4294967295 still fits here and passes for --seed.
  long long number = 0;
  if (name == "--frames") {
    if (!ParseWholeNumber(value, 1, INT_MAX, number)) {
      error = "--frames wants a whole number of at least 1";
      return false;
    }
    options.frames = int(number);
  } else if (name == "--seed") {
    if (!ParseWholeNumber(value, 0, UINT32_MAX, number)) {
      error = "--seed wants a whole number from 0 to 4294967295";
      return false;
    }
    options.seed = uint32_t(number);
    // Tells an explicit "--seed 1" from the default seed of 1, which the --verify check and a
    // replay's own seed depend on.
    options.seedGiven = true;
  } else if (name == "--keys") {
    options.keysPath = value;
  } else if (name == "--verify") {
    options.verifyPath = value;
  } else if (name == "--dump") {
    // Made absolute at once, as the runner changes its working folder later. The trace path goes
    // through the same call, because OpenOutputs compares the two strings to see whether both logs
    // share one file.
    options.dumpPath = AbsolutePath(std::string(value));
  } else if (name == "--dump-frames") {
    if (!ParseFrameList(value, options.dumpFrames)) {
      error = "--dump-frames wants frames and ranges such as 5,10-20 (frames from 1)";
      return false;
    }
  } else if (name == "--dump-only") {
    // A repeated --dump-only replaces the earlier list, where a repeated --shot adds to its list.
    options.dumpOnly.clear();
    std::stringstream names{std::string(value)};
    std::string dumpName;
    // Empty pieces are dropped, so "scene,,lives" gives just the two names.
    while (std::getline(names, dumpName, ','))
      if (!dumpName.empty()) options.dumpOnly.push_back(dumpName);
    // Names are checked while parsing, so a misspelt one stops the run before it starts instead of
    // going missing from the dump.
    for (const std::string& dumpName : options.dumpOnly) {
      if (!IsDumpName(dumpName)) {
        error = "--dump-only: no variable or pool is named " + dumpName;
        return false;
      }
    }
  } else if (name == "--dump-final") {
    options.dumpFinalPath = AbsolutePath(std::string(value));
  } else if (name == "--load-state") {
    options.loadStatePath = AbsolutePath(std::string(value));
  } else if (name == "--data") {
    options.dataDir = AbsolutePath(std::string(value));
  } else if (name == "--trace") {
    options.tracePath = AbsolutePath(std::string(value));
  } else if (name == "--trace-only") {
    options.traceOnly = value;
  } else if (name == "--shot") {
    ShotRequest shot;
    if (!ParseShot(value, shot)) {
      error = "--shot wants N:FILE.png with N a pass from 1";
      return false;
    }
    // ParseShot leaves the path as typed; it is resolved here like the other output paths.
    shot.path = AbsolutePath(shot.path);
    options.shots.push_back(shot);
  }
  return true;
}

// Must list the same options as the chain in ApplyOption. An option named only here would be
// accepted and then ignored, and one named only there would be refused as unknown.
bool TakesValue(std::string_view name) {
  for (const char* option : {"--frames", "--seed", "--keys", "--verify", "--dump", "--dump-frames", "--dump-only",
                             "--dump-final", "--trace",
                             "--trace-only", "--shot", "--data", "--load-state"})
    if (name == option) return true;
  return false;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv, SimOptions& options,
                         std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Help ends the walk at once, so later arguments are not looked at, but a mistake before it is
    // reported first.
    if (name == "--help" || name == "-h") return ParseResult::Help;
    if (name == "--dump-map") {
      options.dumpMap = true;
      continue;
    }
    // Handled here because it takes two values, which the one-value path through ApplyOption
    // cannot pass on.
    if (name == "--save-state") {
      long long frame = 0;
      // The count is tested first, so both argv[i + 1] and argv[i + 2] exist when they are read.
      // The frame starts at 1, which leaves 0 free to mean that no save was asked for.
      if (i + 2 >= argc || !ParseWholeNumber(argv[i + 1], 1, INT_MAX, frame) ||
          argv[i + 2][0] == '\0') {
        error = "--save-state wants a frame from 1 and a file";
        return ParseResult::Error;
      }
      options.saveStateFrame = int(frame);
      options.saveStatePath = AbsolutePath(argv[i + 2]);
      // Steps over the two values; the loop's own increment then moves past the second one.
      i += 2;
      continue;
    }
    if (!TakesValue(name)) {
      error = "unknown option " + std::string(name);
      return ParseResult::Error;
    }
    // An empty value is refused for every one-value option, so an empty path in options can be
    // read as "not given" by the checks below.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = std::string(name) + " needs a value";
      return ParseResult::Error;
    }
    // The increment consumes the value, so the next pass starts at the next option name. Whatever
    // follows the name is taken as its value, even if it begins with dashes.
    if (!ApplyOption(name, argv[++i], options, error)) return ParseResult::Error;
  }
  // These three only shape the dump, so without a dump file they would have no effect.
  if (options.dumpPath.empty() &&
      (options.dumpMap || !options.dumpFrames.empty() || !options.dumpOnly.empty())) {
    error = "--dump-frames, --dump-map and --dump-only need --dump";
    return ParseResult::Error;
  }
  // Frames can serve as its own "given" test, since --frames accepts nothing below 1. The seed
  // needs seedGiven, as its default is a valid value.
  if (!options.verifyPath.empty() &&
      (!options.keysPath.empty() || options.seedGiven || options.frames != 0)) {
    error = "--verify plays the replay as it was recorded: without --keys, --seed or --frames";
    return ParseResult::Error;
  }
  if (!options.verifyPath.empty() &&
      (options.saveStateFrame != 0 || !options.loadStatePath.empty())) {
    error = "--verify plays the replay from its start: without --save-state or --load-state";
    return ParseResult::Error;
  }
  if (options.tracePath.empty() && !options.traceOnly.empty()) {
    error = "--trace-only needs --trace";
    return ParseResult::Error;
  }
  return ParseResult::Run;
}
