// recording.h -- every game played on the page is recorded, as the desktop game records it, and
// handed to the page as each game ends: the replay of the whole run so far (the desktop's file) and
// the game's ship, score and end, for the browser's best scores, its replays and the board.
#pragma once

#include <cstdint>

// Before RunGame: the key recorder on, games watched. best: the browser's best score so far, for
// the pause screen (0: none yet). ticket, when not 0: the session is sealed, started on the score
// board's ticket with its seed (board.js keeps one in the browser's storage). keysTaken: the
// recording goes on from a replay taken over.
void StartRecording(int best, int64_t ticket = 0, uint32_t seed = 0, bool keysTaken = false);

// After RunGame.
void FinishRecording();
