// keys_file.cpp -- fuzzes the runner's keys-file reader, and holds its index to the plain reading.
#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/platform.h"
#include "records/keys_file.h"

namespace {

constexpr int KEYS[] = {KEY_ESCAPE, KEY_Z, KEY_SPACE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
constexpr int FRAMES_COMPARED = 64;  // around each span's ends, where the index could go wrong

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<KeySpan> spans;
  std::string error;
  if (!ParseKeysText(std::string_view(reinterpret_cast<const char*>(data), size), spans, error))
    return 0;
  for (const KeySpan& span : spans)
    if (span.frames.from < 1 || span.frames.to < span.frames.from || span.keys.empty())
      __builtin_trap();
  if (spans.size() > 64) return 0;  // the plain reading is slow; a few spans show any fault
  const std::vector<KeyMaskSpan> index = IndexKeySpans(spans);
  for (const KeySpan& span : spans)
    for (long long end : {span.frames.from, span.frames.to})
      for (long long frame = std::max(0LL, end - FRAMES_COMPARED / 2);
           frame <= std::min<long long>(INT_MAX, end + FRAMES_COMPARED / 2); ++frame)
        for (int key : KEYS)
          if (MaskSpansHold(index, int(frame), key) != KeyHeldInFrame(spans, int(frame), key))
            __builtin_trap();
  return 0;
}
