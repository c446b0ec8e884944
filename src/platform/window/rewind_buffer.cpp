// rewind_buffer.cpp -- packing states as zero runs and literal words.
//
// Packed: pairs of (zero words, literal words) counts, each followed by its literals. A state's
// size is a whole number of words (saved states hold 4- and 8-byte values only); a tail byte
// would be kept as a literal of its own.
#include "rewind_buffer.h"

#include <cstring>

namespace {

std::vector<uint32_t> Pack(const uint8_t* state, const uint8_t* before, size_t bytes) {
  const size_t words = bytes / 4;
  std::vector<uint32_t> out;
  out.push_back(uint32_t(bytes));
  size_t i = 0;
  while (i < words) {
    const auto word = [&](size_t at) {
      uint32_t value, was = 0;
      memcpy(&value, state + at * 4, 4);
      if (before) memcpy(&was, before + at * 4, 4);
      return value ^ was;
    };
    uint32_t zeros = 0;
    while (i < words && word(i) == 0) ++zeros, ++i;
    const size_t countAt = out.size();
    out.push_back(zeros);
    out.push_back(0);
    uint32_t literals = 0;
    // A literal run ends at two zero words in a row (one alone costs less as a literal).
    while (i < words && !(word(i) == 0 && (i + 1 == words || word(i + 1) == 0))) {
      out.push_back(word(i));
      ++literals, ++i;
    }
    out[countAt + 1] = literals;
  }
  for (size_t at = words * 4; at < bytes; ++at) out.push_back(state[at] ^ (before ? before[at] : 0));
  return out;
}

// Applies a packed state over into (XOR for a change, over zeros for a whole state).
void Unpack(const std::vector<uint32_t>& packed, std::vector<uint8_t>& into) {
  const size_t bytes = packed[0];
  into.resize(bytes);
  const size_t words = bytes / 4;
  size_t at = 1, word = 0;
  while (word < words) {
    word += packed[at++];
    const uint32_t literals = packed[at++];
    for (uint32_t n = 0; n < literals; ++n, ++word) {
      uint32_t value;
      memcpy(&value, into.data() + word * 4, 4);
      value ^= packed[at++];
      memcpy(into.data() + word * 4, &value, 4);
    }
  }
  for (size_t byte = words * 4; byte < bytes; ++byte) into[byte] ^= uint8_t(packed[at++]);
}

}  // namespace

void RewindBuffer::Push(int frame, const std::vector<uint8_t>& state) {
  const bool follows = !entries_.empty() && entries_.back().frame == frame - 1 &&
                       last_.size() == state.size();
  const bool whole = !follows || frame % KEY_EVERY == 0;
  entries_.push_back({frame, whole, Pack(state.data(), whole ? nullptr : last_.data(), state.size())});
  last_ = state;
  // The oldest whole state goes with the changes that need it, while what is left still holds
  // mostFrames frames.
  for (;;) {
    size_t next = 1;
    while (next < entries_.size() && !entries_[next].whole) ++next;
    if (next == entries_.size() || entries_.back().frame - entries_[next].frame + 1 < mostFrames_)
      break;
    entries_.erase(entries_.begin(), entries_.begin() + long(next));
  }
}

bool RewindBuffer::TakeBack(int frame, int& found, std::vector<uint8_t>& state) {
  while (!entries_.empty() && entries_.back().frame > frame) entries_.pop_back();
  if (entries_.empty()) return false;
  size_t start = entries_.size() - 1;
  while (start > 0 && !entries_[start].whole) --start;
  state.assign(size_t(entries_[start].packed[0]), 0);
  for (size_t i = start; i < entries_.size(); ++i) Unpack(entries_[i].packed, state);
  found = entries_.back().frame;
  last_ = state;
  return true;
}

size_t RewindBuffer::HeldBytes() const {
  size_t bytes = last_.capacity();
  for (const Entry& entry : entries_) bytes += entry.packed.capacity() * sizeof(uint32_t);
  return bytes;
}
