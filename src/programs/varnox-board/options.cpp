// options.cpp -- reading varnox-board's subcommand and options.
#include "options.h"

#include <cstring>
#include <string_view>

#include "board/client_address.h"
#include "board/worker_command.h"
#include "records/frame_list.h"

// Turns the command line into a BoardOptions: first the command word, then the run or name for
// commands that need one, then the options in whatever order they come. ParseBoardOptions stops at
// the first mistake and describes it in error, and main prints that with this text. The defaults
// quoted here are not set by the parser; they come from the structs' own initial values, so the
// two must be kept in step. The ranges are given where each option is read.
const char BOARD_USAGE[] =
    "usage: varnox-board serve --database URL [--listen HOST:PORT] [--web DIR] [options]\n"
    "       varnox-board hide RUN | unhide RUN | ban NAME | unban NAME --database URL\n"
    "       varnox-board replay RUN --database URL   (any run's replay, to standard output)\n"
    "\n"
    "  --database URL       sqlite:PATH or postgresql://...\n"
    "  --listen HOST:PORT   where to serve (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --web DIR            serve the web build's files from DIR at /play/\n"
    "  --data DIR           the folder holding the game's data/ (default: found beside the program)\n"
    "  --workers N          verifications at once (default: one per core)\n"
    "  --threads N          requests handled at once (default 32; connections hold no thread)\n"
    "  --io-threads N       threads reading and writing the connections (default: one per core,\n"
    "                       at most 8)\n"
    "  --connections N      connections open at once (default 4096, fewer if descriptors are short)\n"
    "  --pool N             database connections at once for uploads, verdicts and claims\n"
    "                       (default 8; the pages' reads have 4 of their own)\n"
    "  --statement-timeout MS  a statement of theirs running longer is cut off and its request\n"
    "                       answered 503 (default 30000; 0: never)\n"
    "  --queue N            pending uploads before more are refused (default 1000; a player\n"
    "                       with nothing waiting is still taken)\n"
    "  --queue-per-player N pending uploads of one player, and of one address (default 10)\n"
    "  --frames-per-player N  frames those may cost to re-play (default 1000000)\n"
    "  --runs-per-minute N  uploads per address and per player (default 10)\n"
    "  --names-per-hour N   new players per address (default 3)\n"
    "  --verify-seconds S   CPU time of one verification, past which its runs are rejected\n"
    "                       (default 60); it may take four times that on the clock\n"
    "  --verify-tries N     tries of a verification the server itself fails (default 5)\n"
    "  --keep-rejected DAYS days a wholly rejected upload is kept, then deleted (default 7)\n"
    "  --verify-memory MIB  address space of one verification (default 1024)\n"
    "  --max-game-frames N  the longest game verified (default 216000, an hour)\n"
    "  --ticket-days N      how long a ticket (a sealed session's seed) stays good (default 7)\n"
    "  --sealed-only        rank sealed runs alone (runs of sessions started on this board's tickets)\n"
    "  --behind-proxy       take the client's address from X-Real-IP sent by a proxy on loopback\n"
    "  --trusted-proxy ADDR the proxy's address, when it is not on loopback (implies --behind-proxy)\n"
    "  --help, --version\n";

namespace {

// The numeric options and the port share this check, so the bounds at each call are the limits a
// user meets.
bool Number(std::string_view text, long long low, long long high, long long& value) {
  return ParseWholeNumber(text, low, high, value);
}

bool ParseListen(std::string_view text, board::ServeOptions& serve) {
  // Splitting at the last colon keeps an IPv6 host whole: "[::1]:8080" gives host "[::1]" and port
  // 8080, and the brackets are then taken off. ":8080" is refused for want of a host.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string host(text.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  long long port = 0;
  const std::string_view portText = text.substr(colon + 1);
  // Port 0 is let through by its text and leaves port at its initial 0; other ports must lie in 1
  // to 65535. serve is changed only once both parts have passed.
  if (portText != "0" && !Number(portText, 1, 65535, port)) return false;
  serve.host = host;
  serve.port = int(port);
  return true;
}

}  // namespace

bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions& options, std::string& error) {
  // Starts from the defaults, so nothing from an earlier call survives. After a false return
  // options may be partly filled and should not be used.
  options = BoardOptions{};
  if (argc < 2) {
    error = "no command given";
    return false;
  }
  const std::string_view command = argv[1];
  // --help and --version stand in the table as commands, so they are recognised as the first word.
  // The worker's word comes from a shared constant, which keeps this table in step with other
  // users of it.
  static const std::pair<std::string_view, Command> COMMANDS[] = {
      {"serve", Command::Serve},     {"hide", Command::Hide},
      {"unhide", Command::Unhide},   {"ban", Command::Ban},
      {"unban", Command::Unban},     {board::WORKER_COMMAND, Command::VerifyWorker},
      {"replay", Command::Replay},   {"--help", Command::Help},
      {"--version", Command::Version}};
  bool known = false;
  for (const auto& [name, value] : COMMANDS)
    if (command == name) {
      options.command = value;
      known = true;
    }
  if (!known) {
    // User text is cut to 40 characters in the messages, so a huge argument cannot flood the
    // terminal.
    error = "unknown command \"" + std::string(command.substr(0, 40)) + "\"";
    return false;
  }
  // These three return before the --database check, since they need none. For the worker, the
  // remaining arguments stay unread here.
  if (options.command == Command::Help || options.command == Command::Version ||
      options.command == Command::VerifyWorker)
    return true;

  int at = 2;
  const bool takesArgument = options.command != Command::Serve;
  if (takesArgument) {
    // A leading dash means the run or name was left out: "hide --database URL" is reported as
    // needing a run instead of taking "--database" as one.
    if (argc < 3 || argv[2][0] == '-') {
      error = std::string(argv[1]) + " needs " + (options.command == Command::Hide ||
                                                  options.command == Command::Unhide ||
                                                  options.command == Command::Replay ? "a run" : "a name");
      return false;
    }
    options.argument = argv[2];
    at = 3;
  }
  board::ServeOptions& serve = options.serve;
  for (; at < argc; ++at) {
    const std::string_view option = argv[at];
    // The two options without a value come first, before the next argument is consumed. With a
    // command other than serve they fall through and are refused below.
    if (option == "--behind-proxy" && !takesArgument) {
      serve.proxy.behindProxy = true;
      continue;
    }
    if (option == "--sealed-only" && !takesArgument) {
      serve.limits.sealedOnly = true;
      continue;
    }
    // At the last argument a known option lacking its value and an unknown word look alike, so one
    // message covers both.
    if (at + 1 >= argc) {
      error = std::string(option.substr(0, 40)) + " needs a value or is unknown";
      return false;
    }
    // The next argument is the value whatever it looks like, even if it starts with a dash. An
    // option given twice keeps its last value.
    const std::string_view value = argv[++at];
    long long number = 0;
    bool ok = true;
    if (option == "--database") {
      serve.database = value;
    } else if (takesArgument) {
      // Commands with a run or name accept --database alone.
      ok = false;
    } else if (option == "--listen") {
      ok = ParseListen(value, serve);
    } else if (option == "--web") {
      serve.webFolder = value;
    } else if (option == "--data") {
      options.dataFolder = value;
    } else if (option == "--workers" && (ok = Number(value, 1, 256, number))) {
      serve.workers = int(number);
    } else if (option == "--threads" && (ok = Number(value, 4, 4096, number))) {
      serve.threads = int(number);
    } else if (option == "--io-threads" && (ok = Number(value, 1, 256, number))) {
      serve.ioThreads = int(number);
    } else if (option == "--connections" && (ok = Number(value, 16, 1000000, number))) {
      serve.connections = int(number);
    } else if (option == "--pool" && (ok = Number(value, 1, 1000, number))) {
      serve.pool = int(number);
    } else if (option == "--statement-timeout" && (ok = Number(value, 0, 3600000, number))) {
      serve.statementTimeoutMs = int(number);
    } else if (option == "--trusted-proxy" && (ok = board::IsAddress(value))) {
      serve.proxy.behindProxy = true;
      serve.proxy.trustedProxy = value;
    } else if (option == "--queue" && (ok = Number(value, 1, 1000000, number))) {
      serve.limits.queueLength = number;
    } else if (option == "--queue-per-player" && (ok = Number(value, 1, 1000000, number))) {
      serve.limits.queuedPerPlayer = number;
    } else if (option == "--frames-per-player" && (ok = Number(value, 1, 1000000000, number))) {
      serve.limits.queuedFramesPerPlayer = number;
    } else if (option == "--keep-rejected" && (ok = Number(value, 0, 36500, number))) {
      serve.keepRejectedDays = int(number);
    } else if (option == "--verify-tries" && (ok = Number(value, 1, 100, number))) {
      serve.verifyTries = int(number);
    } else if (option == "--runs-per-minute" && (ok = Number(value, 1, 100000, number))) {
      serve.limits.runsPerMinute = int(number);
    } else if (option == "--ticket-days" && (ok = Number(value, 1, 3650, number))) {
      // Days become seconds: 7 gives 604800. number is a long long, so the product for the largest
      // value, 3650 days, cannot overflow.
      serve.limits.ticketSeconds = number * 24 * 60 * 60;
    } else if (option == "--names-per-hour" && (ok = Number(value, 1, 100000, number))) {
      serve.limits.namesPerHour = int(number);
    } else if (option == "--verify-seconds" && (ok = Number(value, 1, 3600, number))) {
      // Both limits are set together to keep their ratio: 60 gives 60 seconds of CPU time and 240
      // on the clock.
      serve.worker.cpuSeconds = int(number);
      serve.worker.wallSeconds = 4.0 * double(number);  // a safety net, never the budget
    } else if (option == "--verify-memory" && (ok = Number(value, 64, 65536, number))) {
      // MiB to bytes: 1024 gives 1073741824. The upper bound of 65536 gives 68719476736, which
      // needs more than 32 bits.
      serve.worker.memoryBytes = number << 20;
    } else if (option == "--max-game-frames" && (ok = Number(value, 1, 216000, number))) {
      // The worker and the limits get the same figure, so the two cannot disagree on the longest
      // game.
      serve.worker.maxGameFrames = int(number);
      serve.limits.maxGameFrames = int(number);
    } else if (ok) {
      ok = false;
    }
    if (!ok) {
      error = "bad option or value: " + std::string(option.substr(0, 40)) + " " +
              std::string(value.substr(0, 40));
      return false;
    }
  }
  // Checked after the loop because the option may stand anywhere. It applies to serve, moderation
  // and replay alike, and an empty value counts as none.
  if (serve.database.empty()) {
    error = "--database is needed";
    return false;
  }
  return true;
}
