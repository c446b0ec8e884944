// trace.h -- an optional log of the platform calls the game makes, for the headless runner.
//
// One line per call: "FRAME OPERATION ARGS...", arguments in the operation's own order. Frame 0
// holds the start-up calls; each ProcessMessage starts the next frame. The queries MakeColor,
// KeyDown and ProcessMessage are not logged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/record_pipe.h"
#include "run_state.h"

// Starts logging to out. only: a comma-separated list of operation names, or null for all.
void TraceStart(FILE* out, const char* only);
void TraceStop();  // writes out what is kept back, then stops
// Calls become lines on a writer thread: this waits until every line so far is in the stream.
// Call it before reading what the stream holds.
void TraceFlush();
// For another record's writer that shares the trace's stream: puts the lines the writer thread
// keeps back into the stream first, so that the two keep their order.
void TraceWriteKeptLines();

namespace trace_state {
extern FILE* out;  // the trace's stream; null when not tracing
extern bool all;   // every operation is wanted
}  // namespace trace_state
bool TraceWanted(const char* operation);  // named in TraceStart's list
// Logging is on and this operation is wanted.
inline bool TraceOn(const char* operation) {
  return trace_state::out && (trace_state::all || TraceWanted(operation));
}

// A colour argument, written #rrggbb.
struct TraceColourValue {
  int32_t rgb;
};
inline TraceColourValue TraceColour(unsigned color) { return {int32_t(color & 0xffffff)}; }

// ---- inline: a call becomes a record (record_pipe) of its operation and arguments ----

namespace trace_record {
enum class Kind : uint8_t { Number, Text, Colour };
struct Head {
  const char* operation;  // a name with static storage, as every caller passes
  int32_t frame;
  uint16_t operationLength;
  uint16_t count;  // arguments
};
constexpr size_t VALUE_BYTES = 1 + sizeof(int32_t);
constexpr size_t TEXT_HEAD_BYTES = 1 + sizeof(uint32_t);
constexpr size_t TEXT_MOST = size_t(1) << 14;  // a longer text is cut; none the game traces comes near
constexpr size_t ARGS_MOST = 16;

void Written(void* stream, const uint8_t* record, size_t size);  // on the writer thread

inline size_t TextBytes(std::string_view text) { return std::min(text.size(), TEXT_MOST); }
inline size_t Bytes(int) { return VALUE_BYTES; }
inline size_t Bytes(TraceColourValue) { return VALUE_BYTES; }
inline size_t Bytes(std::string_view text) { return TEXT_HEAD_BYTES + TextBytes(text); }
inline size_t Bytes(const char* text) { return Bytes(std::string_view(text)); }

inline uint8_t* PutValue(uint8_t* at, Kind kind, int32_t value) {
  *at = uint8_t(kind);
  __builtin_memcpy(at + 1, &value, sizeof value);
  return at + VALUE_BYTES;
}
inline uint8_t* Put(uint8_t* at, int value) { return PutValue(at, Kind::Number, value); }
inline uint8_t* Put(uint8_t* at, TraceColourValue colour) {
  return PutValue(at, Kind::Colour, colour.rgb);
}
inline uint8_t* Put(uint8_t* at, std::string_view text) {
  const uint32_t length = uint32_t(TextBytes(text));
  *at = uint8_t(Kind::Text);
  __builtin_memcpy(at + 1, &length, sizeof length);
  __builtin_memcpy(at + TEXT_HEAD_BYTES, text.data(), length);
  return at + TEXT_HEAD_BYTES + length;
}
inline uint8_t* Put(uint8_t* at, const char* text) { return Put(at, std::string_view(text)); }
}  // namespace trace_record

// Writes one line when the operation is wanted: the frame, the operation, then the arguments
// (numbers, texts written as they are, colours from TraceColour) separated by spaces. A lone
// empty text writes the line as if there were none. operation must have static storage (a
// literal): the line is formatted later, on the writer thread. Nothing is allocated.
template <typename... Args>
inline void TraceCall(const char* operation, const Args&... args) {
  static_assert(sizeof...(Args) <= trace_record::ARGS_MOST);
  if (!TraceOn(operation)) return;
  using namespace trace_record;
  uint8_t* at = RecordBegin(sizeof(Head) + (Bytes(args) + ... + 0));
  const Head head{operation, runFrame, uint16_t(__builtin_strlen(operation)),
                  uint16_t(sizeof...(Args))};
  __builtin_memcpy(at, &head, sizeof head);
  at += sizeof head;
  ((at = Put(at, args)), ...);
  RecordEnd(at, Written, trace_state::out);
}
