// front_end_view.h -- what the shell's front end (platform/window/front_end.h) hears of the game,
// for the two programs that show it: the desktop game and the page.
//
// Built into those programs only, not the common library: it reads the game's own state.
#pragma once

#include <string>

#include "platform/window/front_end_hooks.h"
#include "records/replay_file.h"

// After each frame: the game's state as the shell sees it.
void ShowGameToFrontEnd();

// A game ended (number: within this session's replay, from 1): the end-of-game panel shows, but
// not for a game quit.
void TellFrontEndGameEnded(const ReplayGame& game, int number);

// A saved replay as the front menu's Replays list shows it (file: its name where it is kept).
ReplayListing ListingOfReplay(const std::string& file, const Replay& replay);

// A best score's line in High scores: its place among the ship's best (from 1), score and day.
ScoreListing ListingOfScore(int place, int score, const std::string& date, const std::string& replay,
                            int game);

// A line of the board's top 10 in High scores.
ScoreListing ListingOfBoardEntry(long long rank, long long score, const std::string& name);
