// play_sample.h -- the game's state as the game tracker reads it (records/game_tracker.h).
#pragma once

#include "records/game_tracker.h"

// The game's state now, read from its shared variables.
PlaySample SamplePlay();
