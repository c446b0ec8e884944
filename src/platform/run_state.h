// run_state.h -- the library's running state, its frame clock and its drawing target, shared by
// every operation group.
#pragma once

enum class LibState { NotStarted, Running, Ended };

// Set by LibInit and LibEnd.
extern LibState libState;

// Set by SelectBackBuffer: drawing then waits for the frame's presentation.
extern bool backBufferSelected;

// True between a successful LibInit and LibEnd: operations do their work only then.
bool PlatformRunning();

// The frame clock: 0 during start-up, then the pass of the main loop, each ProcessMessage starting
// the next. The trace, the key recorder and the backends number their frames by it.
extern int runFrame;
inline int RunFrame() { return runFrame; }
