// recording.h -- every game played in the window is recorded, and its score kept.
//
// The replay of the whole run (from start-up) is saved after each game over, after each tally
// and when the program ends, always to the same dated file in $XDG_DATA_HOME/varnox/replays/;
// a run in which no game started saves none, and a game quit mid-play is no best score.
// A folder that cannot be written, a full disk or a damaged scores file costs one line on
// standard error; the game plays on and no older replay or score is lost.
#pragma once

#include <cstdint>
#include <string>

// Before RunGame: turns the key recorder on and starts watching for games. keysTaken: a replay
// was taken over (the key recorder goes on from its keys), so recording starts mid-run. ticket,
// when not 0: the session is sealed, started on the board's ticket with its seed.
void StartRecording(bool keysTaken = false, int64_t ticket = 0, uint32_t seed = 0);

// After RunGame: ends a game still under way, then saves the replay and the scores.
void FinishRecording();

// This session's replay file ("" when none is saved: no game was played).
std::string RecordingReplayPath();

// Puts the best score on the pause screen (also while a replay plays).
void ShowBestScoreOnPause();
