// rewind_buffer.h -- the last minute of saved states, one per frame, kept small: every KEY_EVERY
// frames a whole state, between them only what changed since the frame before (XOR), and both
// with runs of zero words squeezed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class RewindBuffer {
 public:
  static constexpr int KEY_EVERY = 60;

  explicit RewindBuffer(int mostFrames) : mostFrames_(mostFrames) {}

  // The state taken at the start of frame. A frame that does not follow the last one pushed
  // starts afresh from a whole state.
  void Push(int frame, const std::vector<uint8_t>& state);
  // The newest frame held at or before frame, its state in state; false when none is held.
  // Everything held after it is dropped, so that pushing goes on from it.
  bool TakeBack(int frame, int& found, std::vector<uint8_t>& state);

  bool Empty() const { return entries_.empty(); }
  int OldestFrame() const { return entries_.empty() ? 0 : entries_.front().frame; }
  size_t HeldBytes() const;
  // Lets go of the whole copy of the newest state that packing the next one would need: for a
  // buffer that only keeps what it holds.
  void KeepPackedOnly() { std::vector<uint8_t>().swap(last_); }

 private:
  struct Entry {
    int frame;
    bool whole;
    std::vector<uint32_t> packed;
  };
  int mostFrames_;
  std::deque<Entry> entries_;
  std::vector<uint8_t> last_;  // the newest state pushed, whole
};
