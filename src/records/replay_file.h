// replay_file.h -- replays on disk: the runner's keys file with a header that says what it is (its
// seed, the board's ticket of a sealed session, its length, the practice it used, a line per game)
// and a closing "# end", so that a file cut short is noticed. docs/formats.md describes the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys_file.h"
#include "platform/key_record.h"

constexpr int REPLAY_FORMAT = 1;
constexpr size_t MAX_REPLAY_BYTES = size_t(64) << 20;

enum class GameEnd { GameOver, Cleared, Quit };

struct ReplayGame {
  int ship = 1;  // 1 or 2, as the ship select shows them
  int score = 0;
  int firstFrame = 0;
  int lastFrame = 0;
  GameEnd end = GameEnd::Quit;
};

struct Replay {
  std::string gameVersion;
  std::string date;  // UTC, 2026-12-18T18:30:05Z
  uint32_t seed = 0;
  int frames = 0;
  std::vector<ReplayGame> games;
  std::vector<KeyMaskSpan> spans;
  std::vector<std::string> practice;  // the practice features the session used; empty for none
  int64_t ticket = 0;  // the board's ticket the session was started on; 0: an open session
};

// The names of the practice features a replay may list, in the order they are written.
constexpr const char* PRACTICE_FEATURES[] = {"load", "rewind", "slow", "advance", "boss",
                                             "take-over"};
bool IsPracticeFeature(std::string_view name);
// The replay's session used that practice feature ("boss": its first frame in play is the boss's
// arrival, which a re-play must make again).
bool ReplayUsed(const Replay& replay, std::string_view feature);

const char* GameEndName(GameEnd end);

// The name players know a ship by: 1 is TYPE-A, 2 is TYPE-B (files keep the numbers).
const char* ShipName(int ship);

std::string FormatReplay(const Replay& replay);

// False with error saying what is wrong (with its line number where there is one).
bool ParseReplay(std::string_view text, Replay& replay, std::string& error);

// Reads a replay file (a regular file of at most MAX_REPLAY_BYTES). error names the file.
bool LoadReplayFile(const std::string& path, Replay& replay, std::string& error);

// What the runner's --keys reads: a replay (recognised by its first line) or a plain keys file.
struct KeysInput {
  bool isReplay = false;
  Replay replay;
  std::vector<KeySpan> spans;
};
bool LoadKeysOrReplay(const std::string& path, KeysInput& input, std::string& error);
