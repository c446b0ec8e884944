// replay_check.h -- re-playing a replay with the game's own code and holding each game to its line.
//
// The check plans which games to hold and how far to play, re-plays the replay as the runner
// plays any keys (replay_run.h) for the frames the plan asks, and compares each game the re-play
// showed with its "game" line: a game holds when it has the same ship, score, end and frames.
// The game's state is global: one check per process.
#pragma once

#include <string>
#include <vector>

#include "records/replay_file.h"
#include "replay_run.h"

// The longest game a check plays: one hour of frames. The re-play up to a game's end is capped
// at twice the longest game, so a long session before it cannot hold a verifier for long either.
constexpr int MAX_CHECKED_GAME_FRAMES = 216000;
constexpr int ReplayFrameCap(int maxGameFrames) { return 2 * maxGameFrames; }

struct GameVerdict {
  int game = 0;         // 1-based, as the replay's "game" lines number them
  bool ok = false;
  bool played = false;  // the re-play reached this game's end
  ReplayGame seen;      // what the re-play showed, when played
  std::string reason;   // empty when ok
};

// Each game line claims one game of its own: the lines come in order and no two share a frame.
// False with error set when they do not (the file is refused whole).
bool CheckGameLines(const Replay& replay, std::string& error);

// The games that count as runs: those that ended in a game over or a cleared stage (1-based).
std::vector<int> FinishedGames(const Replay& replay);

struct CheckPlan {
  std::vector<GameVerdict> verdicts;  // those with a reason already are settled unplayed
  int frames = 0;                     // passes of the main loop to play (0: none)
};

// Plans the check of the listed games (1-based). version is the game's own; a replay recorded
// by another version fails every game without playing. maxGameFrames caps each game's length.
CheckPlan PlanCheck(const Replay& replay, const std::vector<int>& games, const std::string& version,
                    int maxGameFrames = MAX_CHECKED_GAME_FRAMES);

// Re-plays the replay as far as the plan asks (nothing when it asks no frame) and settles the
// plan's open verdicts. runGame is the game's main loop; keyRead, when set, is told of every key
// the game reads, as replay_run.h says.
void RunCheck(const Replay& replay, CheckPlan& plan, int (*runGame)(), KeyRead keyRead = nullptr);

// Settles the plan's open verdicts against the games the re-play showed, each game line matched
// to the one game that starts on its first frame. A game line within the re-played frames that
// matches none claims a game the file does not hold: every verdict fails then.
void FinishCheck(const Replay& replay, CheckPlan& plan, const std::vector<ReplayGame>& seen);

// "game 1 ship 1 score 5100: ok" or "game 1 ship 1 score 5100: score 4900 in the re-play".
std::string VerdictLine(const Replay& replay, const GameVerdict& verdict);
