// state_options.h -- --save-state and --load-state: a saved state taken at the start of a frame,
// and a run started from one.
#pragma once

#include <string>

#include "options.h"

// Reads the --load-state file and arms both: the load at the first frame, the save at the start
// of its frame. False with error when the file cannot be read or is not a state of this build.
// atBoss: the replay practised the boss, and its first frame in play becomes the boss's arrival
// as in the window (unless a loaded state starts the run: it holds what it holds).
bool PrepareStates(const SimOptions& options, bool atBoss, std::string& error);

// After the game: false with error when the state asked for was not saved (the game ended
// before its frame, or the file could not be written) or the loaded one did not fit the game.
bool FinishStates(std::string& error);
