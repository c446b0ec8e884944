// keys_file.cpp -- fuzzes the runner's keys-file reader.
#include <string_view>

#include "records/keys_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<KeySpan> spans;
  std::string error;
  if (ParseKeysText(std::string_view(reinterpret_cast<const char*>(data), size), spans, error))
    for (const KeySpan& span : spans)
      if (span.frames.from < 1 || span.frames.to < span.frames.from || span.scanCodes.empty())
        __builtin_trap();
  return 0;
}
