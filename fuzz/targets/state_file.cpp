// state_file.cpp -- fuzzes the saved-state reader: any bytes as a state file either fail with one
// line or give a state of this build's size; and any bytes written over a good state (at an offset
// the input's first four bytes give) are either refused with one line or restored, never more.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dump/saved_state.h"
#include "dump/state_file.h"

namespace {

constexpr char VERSION[] = "fuzz";

void ExpectOneLine(const std::string& why) {
  if (why.empty() || why.find('\n') != std::string::npos) __builtin_trap();
}

// The state the game has before it starts, at frame 1.
std::vector<uint8_t> GoodState() {
  std::vector<uint8_t> state = SaveState();
  const int32_t frame = 1;
  memcpy(state.data(), &frame, sizeof frame);  // the platform's part starts with the frame
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> good = GoodState();
  std::vector<uint8_t> state;
  std::string why;
  if (ParseStateFile(data, size, VERSION, state, why)) {
    if (state.size() != SavedStateBytes()) __builtin_trap();
  } else {
    ExpectOneLine(why);
  }

  if (size < sizeof(uint32_t)) return 0;
  uint32_t offset;
  memcpy(&offset, data, sizeof offset);
  std::vector<uint8_t> patched = good;
  const size_t at = offset % patched.size();
  const size_t length = std::min(size - sizeof offset, patched.size() - at);
  memcpy(patched.data() + at, data + sizeof offset, length);
  // Through the file's own framing, as a player's file is read: what is written reads back.
  const std::string file = StateFileBytes(patched, VERSION);
  if (!ParseStateFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), VERSION, state,
                      why) ||
      state != patched)
    __builtin_trap();
  why.clear();
  if (!RestoreState(state.data(), state.size(), why)) ExpectOneLine(why);
  return 0;
}
