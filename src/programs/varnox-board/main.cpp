// main.cpp -- varnox-board: the score board server, its moderation commands and its verifier.
#include <cstdio>
#include <string>

#include "board/names.h"
#include "board/requests.h"
#include "board/serve.h"
#include "board/storage.h"
#include "board/verify_process.h"
#include "options.h"
#include "programs/common/data_folder.h"
#include "version.h"

namespace {

// hide/unhide RUN, ban/unban NAME: entries leave the board (or come back), nothing is deleted.
int Moderate(const BoardOptions& options) {
  try {
    board::Storage storage(options.serve.database, 1, {0, 0});
    // Each pair of commands differs only in this flag: true for hide and ban, false for unhide and
    // unban.
    const bool hiding = options.command == Command::Hide || options.command == Command::Ban;
    bool found = false;
    if (options.command == Command::Hide || options.command == Command::Unhide) {
      const std::optional<int64_t> run = board::ParseId(options.argument);
      // Text that is no valid id leaves run empty, so storage is not asked to change anything and
      // the answer is the same "no run" as for an unknown id.
      found = run && storage.SetRunHidden(*run, hiding);
    } else {
      // Players are looked up by the key made from the name, not by the text as typed.
      found = storage.SetPlayerBanned(board::NameKey(options.argument), hiding);
    }
    if (!found) {
      fprintf(stderr, "varnox-board: no %s \"%s\"\n",
              options.command == Command::Hide || options.command == Command::Unhide ? "run" : "player",
              options.argument.c_str());
      return 1;
    }
    return 0;
  } catch (const board::DatabaseError& error) {
    fprintf(stderr, "varnox-board: %s\n", error.what());
    return 1;
  }
}

// replay RUN: the operator's copy of any run's replay, a rejected one too.
int WriteReplay(const BoardOptions& options) {
  try {
    board::Storage storage(options.serve.database, 1, {0, 0});
    const std::optional<int64_t> run = board::ParseId(options.argument);
    const std::optional<std::string> replay = run ? storage.RunReplay(*run) : std::nullopt;
    if (!replay) {
      fprintf(stderr, "varnox-board: no run \"%s\"\n", options.argument.c_str());
      return 1;
    }
    // With an item size of 1, fwrite returns a byte count, so a partial write gives status 1. A
    // replay that exists but is empty still counts as found.
    return fwrite(replay->data(), 1, replay->size(), stdout) == replay->size() ? 0 : 1;
  } catch (const board::DatabaseError& error) {
    fprintf(stderr, "varnox-board: %s\n", error.what());
    return 1;
  }
}

}  // namespace

// Exit status: 2 for a bad command line, 1 when a moderation or replay command fails or serve
// finds no data, else 0 or what the server or worker returns.
int main(int argc, char** argv) {
  BoardOptions options;
  std::string error;
  if (!ParseBoardOptions(argc, argv, options, error)) {
    fprintf(stderr, "varnox-board: %s\n%s", error.c_str(), BOARD_USAGE);
    return 2;
  }
  switch (options.command) {
    case Command::Help:
      fputs(BOARD_USAGE, stdout);
      return 0;
    case Command::Version:
      puts("varnox-board " VARNOX_VERSION);
      return 0;
    case Command::VerifyWorker:
      // The worker gets the untouched command line, as ParseBoardOptions reads nothing past the
      // command word for it.
      return board::RunVerifyWorker(argc, argv);
    case Command::Serve:
      // Only serve looks for the data folder, so moderation and replay work without one. A failed
      // search has already printed its line, hence the bare return.
      options.serve.worker.dataFolder =
          FindDataFolder(options.dataFolder, "varnox-board", {"varnox-board", "varnox"});
      if (options.serve.worker.dataFolder.empty()) return 1;
      return board::Serve(options.serve);
    case Command::Replay:
      return WriteReplay(options);
    // Hide, Unhide, Ban and Unban are what is left here; a new command needs its own case or it
    // ends up in Moderate.
    default:
      return Moderate(options);
  }
}
