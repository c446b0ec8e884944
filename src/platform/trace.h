// trace.h -- an optional log of the platform calls the game makes, for the headless runner.
//
// One line per call: "FRAME OPERATION ARGS...", arguments in the operation's own order. Frame 0
// holds the start-up calls; each ProcessMessage starts the next frame. The queries MakeColor,
// KeyDown and ProcessMessage are not logged.
#pragma once

#include <cstdio>

// Starts logging to out. only: a comma-separated list of operation names, or null for all.
void TraceStart(FILE* out, const char* only);
void TraceStop();
bool TraceOn(const char* operation);  // logging is on and this operation is wanted

// The frame counter shared by the trace and the headless backend: 0 during start-up.
int TraceFrame();
void TraceNextFrame();

// Writes one line: the frame, the operation, then the already formatted arguments.
void TraceLine(const char* operation, const char* args);
