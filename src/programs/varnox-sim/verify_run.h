// verify_run.h -- the runner's --verify: every game of a replay held to its "game" line.
#pragma once

#include <string>

#include "records/replay_file.h"
#include "verify/replay_check.h"

// Plans the check of every game. False (after one line on stderr) when input is no replay.
bool PlanVerify(const std::string& path, const KeysInput& input, CheckPlan& plan);

// Prints one line per game; 0 when every game holds, else 1.
int ReportVerify(const Replay& replay, const CheckPlan& plan);
