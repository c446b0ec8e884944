// upload.h -- an uploaded replay read as the board reads it: strictly, bounded, and cut into the
// runs it holds (each game that ended in a game over or a cleared stage).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/replay_file.h"
#include "storage.h"

namespace board {

constexpr size_t MAX_UPLOAD_BYTES = 256 * 1024;
constexpr size_t MAX_RUNS_PER_UPLOAD = 64;

// False with error set (fit for a 400 reply) when the body is no replay the board takes.
bool ReadUpload(std::string_view body, Replay& replay, std::vector<RunClaim>& runs,
                std::string& error);

// The frames a re-play of the upload's runs plays: up to its last claimed game's end. False with
// error set when a game passes maxGameFrames or the re-play would pass its cap.
bool UploadBudget(const Replay& replay, const std::vector<RunClaim>& runs, int maxGameFrames,
                  int64_t& frames, std::string& error);

}  // namespace board
