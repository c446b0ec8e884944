// recorded_replay.h -- the replay of the run the key recorder has recorded so far.
#pragma once

#include <string>
#include <vector>

#include "replay_file.h"

// The run so far, from the key recorder, with the games listed. Past the recorder's 24 hours only
// the recorded part of a game is told, and a game begun after it not at all.
Replay RecordedReplay(const std::string& gameVersion, const std::string& date,
                      const std::vector<ReplayGame>& games);
