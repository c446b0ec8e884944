// front_end_hooks.h -- what the shell's choices lead to beyond the game: the lists the program
// gives the menus, and the fresh start a choice asks for when the game's own keys cannot reach it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The player's input as the shell reads it (the backend maps keys and pad buttons onto it, turned
// with the picture as the options screen's are).
enum class FrontInput { Up, Down, Left, Right, Confirm, Back, Menu };

// A choice that the game's own keys cannot reach (another ship after a game over, the title, a
// replay to watch): the game's loop ends (FrontEndWantsExit) and the program starts itself anew
// as FrontEndNextLaunch says.
struct NextLaunch {
  enum Kind { None, Title, ShipSelect, Play, Watch } kind = None;
  int ship = 1;             // Play: 1 or 2
  std::string replay;       // Watch: a file in the replays folder ("": this session's)
  int game = 0;             // Watch: from game N (0: from the start)
  bool practice = false;    // Play: a practice session (practice.h)
  bool boss = false;        // Play: practising the boss, from its arrival
};
bool FrontEndWantsExit();
const NextLaunch& FrontEndNextLaunch();
void FrontEndLaunch(const NextLaunch& launch);

// What the menus list and do, from the program (set before the game runs). Lines are drawn as
// given; a replay is named by its file in the replays folder.
struct ReplayListing {
  std::string file;
  std::string date;       // "2026-12-18 18:30"
  struct Game {
    int ship = 1;
    int score = 0;
    std::string end;      // "game over", "cleared", "quit"
  };
  std::vector<Game> games;
};
struct ScoreListing {
  std::string text;       // "1. 12340  2026-12-18"
  std::string replay;     // to watch ("": none)
  int game = 0;
  int64_t boardRun = 0;   // a board's run, its replay fetched to watch (0: none)
};
struct FrontEndHooks {
  std::function<std::vector<ScoreListing>(int ship)> localScores;
  std::function<std::vector<ReplayListing>()> replays;
  std::function<bool(const std::string& file)> deleteReplay;
  // The board's top 10 of ship for "week" or "all", fetched on a thread of the program's; done is
  // called with the lines or with a problem. Null: no board set.
  std::function<void(int ship, const char* period,
                     std::function<void(std::vector<ScoreListing>, std::string problem)> done)>
      boardTop;
  // A board run's replay, fetched on that thread: done gets a file to watch, or a problem.
  std::function<void(int64_t run, std::function<void(std::string file, std::string problem)> done)>
      boardReplay;
  // The frame each practice save slot holds (0: empty), for the Practice page.
  std::function<std::vector<int>()> practiceSlots;
  bool escapeOnlyPauses = false;  // the page: Escape never quits, it pauses (Controls, Manual)
};
void FrontEndSetHooks(FrontEndHooks hooks);
const FrontEndHooks& FrontEndGetHooks();
