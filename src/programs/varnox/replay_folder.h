// replay_folder.h -- the replays folder: dated file names and keeping only the newest.
#pragma once

#include <ctime>
#include <set>
#include <string>

constexpr size_t REPLAYS_KEPT = 100;

// "2026-12-18T18:30:05Z": a moment in UTC, for the replay header and the scores.
std::string UtcDate(const timespec& when);
// "20261218-183005-123": sortable, for file names (UTC, so a clock change never reorders them).
std::string FileStamp(const timespec& when);

// "20261218-183005-123-4567.replay" (the process id tells two games started together apart).
std::string ReplayFileName(const timespec& started);

// Deletes all but the newest REPLAYS_KEPT replay files of folder (named as ReplayFileName makes
// them); files named in keep (the best scores' replays) are never deleted.
void PruneReplays(const std::string& folder, const std::set<std::string>& keep);
