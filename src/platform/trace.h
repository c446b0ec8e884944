// trace.h -- an optional log of the platform calls the game makes, for the headless runner.
//
// One line per call: "FRAME OPERATION ARGS...", arguments in the operation's own order. Frame 0
// holds the start-up calls; each ProcessMessage starts the next frame. The queries MakeColor,
// KeyDown and ProcessMessage are not logged.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string_view>

// Starts logging to out. only: a comma-separated list of operation names, or null for all.
void TraceStart(FILE* out, const char* only);
void TraceStop();  // writes out what is kept back, then stops
// Lines are kept back and written in large pieces: this writes them out now. Call it before
// writing anything else to the trace's stream, or reading what it holds.
void TraceFlush();
bool TraceOn(const char* operation);  // logging is on and this operation is wanted

// The frame counter shared by the trace and the headless backend: 0 during start-up.
int TraceFrame();
void TraceNextFrame();

// One argument of a logged call: a number, a text written as it is, or a colour (#rrggbb).
struct TraceArg {
  enum class Kind { Number, Text, Colour };
  Kind kind;
  long long number = 0;
  std::string_view text;
  TraceArg(int value) : kind(Kind::Number), number(value) {}
  TraceArg(std::string_view value) : kind(Kind::Text), text(value) {}
  TraceArg(const char* value) : kind(Kind::Text), text(value) {}
};
TraceArg TraceColour(unsigned color);

// Writes one line when the operation is wanted: the frame, the operation, then the arguments
// separated by spaces. Formats straight into one buffer: nothing is allocated.
void TraceCall(const char* operation, std::initializer_list<TraceArg> args = {});
