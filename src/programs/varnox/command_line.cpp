// command_line.cpp -- parsing the game's options with getopt_long.
#include "command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/absolute_path.h"
#include "version.h"

// Reads the command line into GameOptions and tells the caller whether to run, to exit because
// help or version was printed, or to report an error. A loop over getopt_long checks each value as
// it comes and stores it, mostly through SetOnce, which refuses a second, different value. Rules
// between options are checked after the loop, so the order in which they are given does not matter
// to them. A new option needs an id, a row in LONG_OPTIONS, a case in the switch and a line in the
// usage text.
const char GAME_USAGE[] =
    "usage: varnox [options]\n"
    "  --fullscreen        start in fullscreen\n"
    "  --window            start in a window\n"
    "  --scale N           the window at N times 240x320 (as large as fits the display at most)\n"
    "  --rotate N          the picture turned 0, 90 (clockwise) or 270 degrees\n"
    "  --data DIR          read the game's files from DIR/data\n"
    "  --replay FILE       watch a recorded game\n"
    "  --game N            with --replay: start at the file's game N\n"
    "  --frame N           with --replay: start at its frame N\n"
    "  --start WHERE       go from the title to the ship select (select) or into a game with\n"
    "                      type-a or type-b, pressing the keys a player would; boss-a or\n"
    "                      boss-b: practise the boss, from its arrival with five ships\n"
    "  --practice          a practice session: save slots, rewind, slow motion (never a score)\n"
    "  --scores            list the best games and exit\n"
    "  --submit FILE       send a replay to the score board ([board] in settings.ini), print\n"
    "                      the verdict and exit\n"
    "  --board             print the score board's top 10 of each ship and exit\n"
    "  --dump-final FILE   write the game state at exit as one line of the runner's dump format\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n"
    "Without --data, data/ is looked for in $VARNOX_DATA_DIR, the install's share/varnox, the\n"
    "program's folder and the two above it, then the working folder (see varnox(6)).\n";

namespace {

// The ids start above the range of a char, so none can equal ':' or '?', which getopt_long returns
// for its own errors.
enum OptionId {
  OPT_FULLSCREEN = 256, OPT_WINDOW, OPT_SCALE, OPT_ROTATE, OPT_DATA, OPT_REPLAY, OPT_GAME, OPT_FRAME,
  OPT_SCORES,
  OPT_DUMP_FINAL, OPT_START, OPT_PRACTICE, OPT_SUBMIT, OPT_BOARD, OPT_HELP, OPT_VERSION
};

constexpr int MAX_SCALE = 64;

// getopt_long finds the end of the table by the row of zeros, so that row must stay last. The null
// third field makes it return the id in the fourth.
const option LONG_OPTIONS[] = {
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"window", no_argument, nullptr, OPT_WINDOW},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"rotate", required_argument, nullptr, OPT_ROTATE},
    {"data", required_argument, nullptr, OPT_DATA},
    {"replay", required_argument, nullptr, OPT_REPLAY},
    {"game", required_argument, nullptr, OPT_GAME},
    {"frame", required_argument, nullptr, OPT_FRAME},
    {"start", required_argument, nullptr, OPT_START},
    {"practice", no_argument, nullptr, OPT_PRACTICE},
    {"scores", no_argument, nullptr, OPT_SCORES},
    {"dump-final", required_argument, nullptr, OPT_DUMP_FINAL},
    {"submit", required_argument, nullptr, OPT_SUBMIT},
    {"board", no_argument, nullptr, OPT_BOARD},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

bool ParseScale(const char* text, int& scale) {
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  // No digits leaves end at text, and "3x" leaves it at the x; both are refused. A number too
  // large for long comes back as LONG_MAX or LONG_MIN and fails the range test. scale is written
  // on success only.
  if (end == text || *end != '\0' || value < 1 || value > MAX_SCALE) return false;
  scale = int(value);
  return true;
}

// An option given twice must say the same both times.
bool SetOnce(std::string& field, std::string value, const char* name, std::string& error) {
  // An empty field counts as not given. That holds because ParseCommandLine turns away empty
  // values before they get here.
  if (!field.empty() && field != value) {
    error = std::string("--") + name + " given twice with different values";
    return false;
  }
  field = std::move(value);
  return true;
}

// unset is the value that means not given, and must be one the option itself can never have: -1
// for the rotation, where 0 is a real choice, but 0 for the scale, which starts at 1.
bool SetOnce(int& field, int value, int unset, const char* what, std::string& error) {
  if (field != unset && field != value) {
    error = std::string(what) + " given twice with different values";
    return false;
  }
  field = value;
  return true;
}

}  // namespace

// options must come in with its unset values: -1 for fullscreen and rotate, 0 for scale, game and
// frame, empty strings for the rest. Otherwise SetOnce would take a leftover for an earlier
// option. After an error, options may be partly filled in.
CommandLineResult ParseCommandLine(int argc, char** argv, GameOptions& options,
                                   std::string& error) {
  opterr = 0;  // our own message, in one line
  // Starts the scan just after the program's name, also when getopt was used earlier in the
  // process.
  optind = 1;
  int id;
  int index = 0;
  // The option string names no short options. Its leading colon makes a missing value come back as
  // ':' and not as '?', so the two cases get different messages. index receives the row of the
  // long option that matched.
  while ((id = getopt_long(argc, argv, ":", LONG_OPTIONS, &index)) != -1) {
    // "--data=" would otherwise read as not given at all.
    if (optarg != nullptr && optarg[0] == '\0') {
      error = std::string("--") + LONG_OPTIONS[index].name + " needs a value";
      return CommandLineResult::Error;
    }
    // SetOnce sets error itself when it returns false, so the cases just pass its result on to the
    // test after the switch.
    bool ok = true;
    switch (id) {
      // Acts at once, so the order counts here: "--help --scale 0" prints the usage, while
      // "--scale 0 --help" stops at the bad scale.
      case OPT_HELP: fputs(GAME_USAGE, stdout); return CommandLineResult::Done;
      case OPT_VERSION: printf("varnox %s\n", VARNOX_VERSION); return CommandLineResult::Done;
      case OPT_FULLSCREEN:
        // Both options write the same field, 1 here and 0 for --window, so giving the two together
        // is caught as a clash of values.
        ok = SetOnce(options.fullscreen, 1, -1, "--fullscreen and --window", error);
        break;
      case OPT_WINDOW:
        ok = SetOnce(options.fullscreen, 0, -1, "--fullscreen and --window", error);
        break;
      case OPT_SCALE: {
        int scale = 0;
        if (!ParseScale(optarg, scale)) {
          error = std::string("--scale wants a whole number from 1 to ") +
                  std::to_string(MAX_SCALE) + ", not '" + optarg + "'";
          return CommandLineResult::Error;
        }
        ok = SetOnce(options.scale, scale, 0, "--scale", error);
        break;
      }
      case OPT_ROTATE: {
        const std::string_view text = optarg;
        // Compared as text, so "090" and "+90" are refused along with 180. The -1 for no match is
        // also the field's unset value, so it must not reach SetOnce.
        const int degrees = text == "0" ? 0 : text == "90" ? 90 : text == "270" ? 270 : -1;
        if (degrees < 0) {
          error = std::string("--rotate wants 0, 90 or 270, not '") + optarg + "'";
          return CommandLineResult::Error;
        }
        ok = SetOnce(options.rotate, degrees, -1, "--rotate", error);
        break;
      }
      case OPT_GAME:
      case OPT_FRAME: {
        const char* name = id == OPT_GAME ? "--game" : "--frame";
        char* end = nullptr;
        const long value = strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || value < 1 || value > INT_MAX) {
          error = std::string(name) + " wants a whole number from 1, not '" + optarg + "'";
          return CommandLineResult::Error;
        }
        // The conditional yields the field itself, not a copy, so SetOnce writes to the one
        // chosen. 0 can mean not given because the range starts at 1.
        ok = SetOnce(id == OPT_GAME ? options.game : options.frame, int(value), 0, name, error);
        break;
      }
      // The path is compared in the form AbsolutePath gives it, not as it was typed.
      case OPT_DATA: ok = SetOnce(options.dataDir, AbsolutePath(optarg), "data", error); break;
      case OPT_REPLAY: ok = SetOnce(options.replayPath, AbsolutePath(optarg), "replay", error); break;
      case OPT_DUMP_FINAL:
        ok = SetOnce(options.dumpFinalPath, AbsolutePath(optarg), "dump-final", error);
        break;
      case OPT_START: {
        const std::string_view where = optarg;
        if (where != "select" && where != "type-a" && where != "type-b" && where != "boss-a" &&
            where != "boss-b") {
          error = std::string("--start wants select, type-a, type-b, boss-a or boss-b, not '") +
                  optarg + "'";
          return CommandLineResult::Error;
        }
        ok = SetOnce(options.start, optarg, "start", error);
        break;
      }
      // A plain flag has no value to clash, so repeating it changes nothing.
      case OPT_PRACTICE: options.practice = true; break;
      case OPT_SCORES: options.listScores = true; break;
      case OPT_SUBMIT: ok = SetOnce(options.submitPath, AbsolutePath(optarg), "submit", error); break;
      case OPT_BOARD: options.showBoard = true; break;
      // optind is already past the word that failed: for "varnox --scale" it is 2, and argv[1] is
      // "--scale".
      case ':': error = std::string(argv[optind - 1]) + " needs a value"; return CommandLineResult::Error;
      default: error = std::string("unknown option ") + argv[optind - 1]; return CommandLineResult::Error;
    }
    if (!ok) return CommandLineResult::Error;
  }
  // Checked here and not in the loop, so that --game 2 may come before its --replay. If both
  // --game and --frame are given without a replay, the message names --game.
  if ((options.game > 0 || options.frame > 0) && options.replayPath.empty()) {
    error = std::string(options.game > 0 ? "--game" : "--frame") + " needs --replay FILE";
    return CommandLineResult::Error;
  }
  // With --start and --practice both given beside --replay, the message names --practice.
  if ((!options.start.empty() || options.practice) && !options.replayPath.empty()) {
    error = std::string(options.practice ? "--practice" : "--start") +
            " and --replay cannot both be given (Enter takes a replay over)";
    return CommandLineResult::Error;
  }
  if (options.game > 0 && options.frame > 0) {
    error = "--game and --frame cannot both be given";
    return CommandLineResult::Error;
  }
  // After the last option optind is at the first word that is not one; none of the game's options
  // takes a bare word, so the first one left over is reported.
  if (optind < argc) {
    error = std::string("unexpected argument '") + argv[optind] + "'";
    return CommandLineResult::Error;
  }
  return CommandLineResult::Run;
}
