// replay_run.h -- the one re-play of a run's keys, for the runner (its --keys and --verify) and
// the board's verifier: the same keys, seed and frame limit give the same frames everywhere.
//
// The keys and the seed go to the platform's script (platform/key_record.h) and the limit to its
// frame gate (platform/frame_observer.h), where every build answers the game; the game then runs
// its own main loop, and every game it plays is tracked (records/game_tracker.h).
//
// keyRead, when set, is told of every key the game reads, with the frame and the answer it got:
// what the game read is the same for every textual variant of one replay, so a hash of it (with
// the seed) can name a game, up to the frame its tracked game ends (verify/game_identity.h).
#pragma once

#include <cstdint>
#include <vector>

#include "records/replay_file.h"

using KeyRead = void (*)(int frame, GameKey key, bool down);

struct ReplayRun {
  std::vector<KeyMaskSpan> keys;
  uint32_t seed = 1;            // what the game's clock reads
  int frames = 0;               // passes of the main loop; 0: until the game ends itself
  int (*runGame)() = nullptr;   // the game's main loop: RunGame, game/shell/main_loop.h
  KeyRead keyRead = nullptr;    // may be null
};

struct ReplayRunResult {
  int status = 0;                  // the game's exit status
  std::vector<ReplayGame> games;   // every game seen; one under way at the end as quit
};

// Plays run. The game's state is global: one run per process (or per fresh start of the game).
ReplayRunResult RunReplay(const ReplayRun& run);

// The run a replay holds: its keys, its seed, all its frames.
ReplayRun ReplayRunOf(const Replay& replay, int (*runGame)());
