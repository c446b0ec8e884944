// save_queue.h -- the game's saves (the replay, the best scores, the board's outbox) run in order
// on a thread of their own, so that a slow disk never holds up a frame.
#pragma once

#include <functional>

// Runs save after those queued before it. The thread starts with the first save.
void QueueSave(std::function<void()> save);

// Runs what is still queued, then ends the thread: before the program ends.
void FinishSaves();
