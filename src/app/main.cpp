// main.cpp -- the game's entry point: the command line, the data folder, then the game.
#include <cstdio>
#include <string>

#include "../shell/main_loop.h"
#include "command_line.h"
#include "data_folder.h"
#include "player_settings.h"

int main(int argc, char** argv) {
  GameOptions options;
  std::string error;
  switch (ParseCommandLine(argc, argv, options, error)) {
    case CommandLineResult::Done: return 0;
    case CommandLineResult::Error:
      fprintf(stderr, "varnox: %s\n%s", error.c_str(), GAME_USAGE);
      return 2;
    case CommandLineResult::Run: break;
  }
  if (!EnterDataFolder(options.dataDir, "varnox")) return 1;
  UsePlayerSettings(options);
  return RunGame();
}
