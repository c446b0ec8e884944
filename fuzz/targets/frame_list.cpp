// frame_list.cpp -- fuzzes the frame lists of --dump-frames.
#include <string_view>

#include "records/frame_list.h"

// Feeds the raw bytes to ParseFrameList and traps when an accepted list holds a span starting
// before frame 1 or ending before its start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FrameSpan> spans;
  if (ParseFrameList(std::string_view(reinterpret_cast<const char*>(data), size), spans))
    for (const FrameSpan& span : spans)
      if (span.from < 1 || span.to < span.from) __builtin_trap();
  return 0;
}
