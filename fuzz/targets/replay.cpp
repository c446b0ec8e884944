// replay.cpp -- fuzzes the replay reader: any bytes either fail with a message or give a replay
// whose spans are in order inside its frames, and which writes back as it was read.
#include <cstdint>
#include <string>
#include <string_view>

#include "records/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Replay replay;
  std::string error;
  if (!ParseReplay(text, replay, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  int previous = 0;
  for (const KeyMaskSpan& span : replay.spans) {
    if (span.from <= previous || span.to < span.from || span.to > replay.frames) __builtin_trap();
    previous = span.to;
  }
  Replay again;
  const std::string written = FormatReplay(replay);
  if (!ParseReplay(written, again, error) || FormatReplay(again) != written) __builtin_trap();
  return 0;
}
