// replay_watch.h -- varnox --replay FILE [--game N | --frame N]: the recording's keys and seed
// stand in for the player's, from a chosen game or frame on; and the restart a jump asks for.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

// Reads the replay and starts it, running ahead to game N's first frame or to frame N. False
// after one line on standard error (a damaged file, a game or frame it does not hold).
// atBoss: the replay is of a session that practised the boss (its arrival is replayed too).
bool StartReplay(const GameOptions& options, bool& atBoss);

// A jump in the replay (playback.h) ended the game's loop: the program starts itself again, with
// the same options but --frame at the target, so the recording runs from its start in a fresh
// process (the game's state is the process's). Returns only if that fails, after one line.
void RestartReplayAt(int frame, int argc, char** argv);

// Replaces the process with the game started with words (words[0] the program's name); returns
// only when that failed, with errno set.
void StartSelfAnew(std::vector<std::string> words);
