// command_line.h -- the game's command line: GNU-style options, checked before anything starts.
#pragma once

#include <string>

struct GameOptions {
  std::string dataDir;      // --data DIR: the folder that holds data/
  int fullscreen = -1;      // --fullscreen 1, --window 0, -1 when not given
  int scale = 0;            // --scale N: the window at N x 240x320; 0 when not given
  int rotate = -1;          // --rotate 0|90|270: the picture turned; -1 when not given
  std::string replayPath;   // --replay FILE: watch a recorded game
  int game = 0;             // --game N: the replay from its game N (from 1); 0 when not given
  int frame = 0;            // --frame N: the replay from its frame N; 0 when not given
  std::string start;        // --start select|type-a|type-b|boss-a|boss-b: the shell drives the
                            // game there (boss-: a practice session at the boss's arrival)
  bool practice = false;    // --practice: a practice session (the practice keys act; no score)
  std::string dumpFinalPath;  // --dump-final FILE: the game state at exit, one runner dump line
  bool listScores = false;  // --scores: print the best games and exit
  std::string submitPath;   // --submit FILE: send a replay to the score board and exit
  bool showBoard = false;   // --board: print the score board's top 10 of each ship and exit
};

enum class CommandLineResult { Run, Done, Error };

extern const char GAME_USAGE[];

// Reads argv into options. Done: --help or --version was printed, exit 0. Error: error says what
// is wrong in one line (the caller prints it with the usage and exits 2). Paths are made absolute,
// since the game later makes its data folder the working directory.
CommandLineResult ParseCommandLine(int argc, char** argv, GameOptions& options, std::string& error);
