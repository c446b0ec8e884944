// session_recorder.h -- the one recorder of a session's games, for the game, the page, the checks
// and the test tools: the key recorder on, the games told apart frame by frame, and for each game
// that ends the replay of the run so far and the one-game replay the score board takes.
//
// It works in two halves. The frame's half runs on the game's thread: it looks at every presented
// frame and, when a game ends (and when the session finishes), takes the run's replay as the key
// recorder holds it at that frame and hands it over as a SessionGame, a copy and nothing more.
// The saves' half is plain functions of that value, safe on any thread: what a score is, and the
// board's replay of a game. Writing files, keeping scores and sending stay with each program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_tracker.h"
#include "replay_file.h"

// What the frame's half hands over.
struct SessionGame {
  Replay run;                      // the run so far, its games listed (within the recorder's bound)
  std::optional<ReplayGame> game;  // the game that just ended; none: the session ended between games
  size_t number = 0;               // its number in the run, from 1
};

struct SessionRecording {
  std::string gameVersion;
  std::string date;                      // UTC, as replay files hold it
  PlaySample (*sample)() = nullptr;      // the game's state after a frame: dump/play_sample.h
  // The practice features the session used so far (platform/window/practice.h); null: none.
  std::vector<std::string> (*practiceUsed)() = nullptr;
  std::function<void(SessionGame)> gameEnded;  // on the frame's thread: keep it short
  void (*afterFrame)() = nullptr;  // the program's own look at each frame, after the tracker's
  bool keysTaken = false;  // the key recorder goes on from a replay taken over (KeyTakeOver)
  // A sealed session: the board's ticket, named in every replay, and the seed it issued, which
  // the game's clock reads at start-up in place of the time (0: an open session).
  int64_t ticket = 0;
  uint32_t ticketSeed = 0;
};

// ---- The frame's half (the game's thread) ----

// Before RunGame: starts the key recorder and looks at every presented frame from now on.
void SessionRecordStart(SessionRecording recording);

// After RunGame: a game under way ends as quit, and gameEnded is called once more in any case,
// so that the run's last frames are kept.
void SessionRecordFinish();

// ---- The saves' half (any thread) ----

// A quit game is no run: only a game that ended in a game over or a cleared stage counts.
bool IsRun(const ReplayGame& game);

// A game ended in a game over or a cleared stage, and the session used no practice: a score.
bool IsScore(const SessionGame& ended);

// The score board's replay of the game that ended: the run up to its end naming that game alone,
// so that each game is one run on the board however many games the run holds. None when the game
// is no score.
std::optional<Replay> BoardReplay(const SessionGame& ended);
