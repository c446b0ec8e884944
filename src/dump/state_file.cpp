// state_file.cpp -- writing and reading the state file.
//
// Layout, little-endian: "VARNOXSTATE1\n", u32 version length, the version, u32 layout hash,
// u32 frame, u32 state length, the state, u64 FNV-1a hash of everything before it.
#include "state_file.h"

#include <cstring>
#include <string_view>

#include "saved_state.h"

namespace {

// Wraps a saved state in a head and a closing checksum, and takes the wrapping off again.
// StateFileBytes builds the file in one string; ParseStateFile goes through it with a Reader that
// knows its end, and hands the state over only after the last test. The order of the tests also
// decides which message the user gets.
constexpr std::string_view MAGIC = "VARNOXSTATE1\n";
constexpr size_t VERSION_MOST = 64;

uint64_t Fnv1a64(const uint8_t* bytes, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Copies the number as it lies in memory, so the file is little-endian when the machine is.
void PutU32(std::string& out, uint32_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads forward through the bytes; every read says whether there was room for it.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : at_(bytes), end_(bytes + size) {}
  bool U32(uint32_t& value) { return Bytes(&value, sizeof value); }
  bool U64(uint64_t& value) { return Bytes(&value, sizeof value); }
  bool Bytes(void* into, size_t size) {
    // Compares with what is left instead of adding size to at_, so a huge size cannot run the
    // pointer past the end. A read that fails moves nothing.
    if (size_t(end_ - at_) < size) return false;
    memcpy(into, at_, size);
    at_ += size;
    return true;
  }
  const uint8_t* At() const { return at_; }
  size_t Left() const { return size_t(end_ - at_); }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

}  // namespace

// Besides the state this is 13 bytes of magic, 16 for four numbers, 64 for the longest version and
// 8 for the hash: 101 in all.
size_t StateFileMostBytes() {
  return MAGIC.size() + 4 * sizeof(uint32_t) + VERSION_MOST + SavedStateBytes() + sizeof(uint64_t);
}

std::string StateFileBytes(const std::vector<uint8_t>& state, const std::string& version) {
  std::string out(MAGIC);
  const std::string name = version.substr(0, VERSION_MOST);
  PutU32(out, uint32_t(name.size()));
  out += name;
  PutU32(out, SavedStateLayout());
  PutU32(out, uint32_t(SavedStateFrame(state.data())));
  PutU32(out, uint32_t(state.size()));
  out.append(reinterpret_cast<const char*>(state.data()), state.size());
  // Taken before the hash itself is appended, so it covers everything from the magic to the
  // state's last byte.
  const uint64_t hash = Fnv1a64(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  out.append(reinterpret_cast<const char*>(&hash), sizeof hash);
  return out;
}

bool ParseStateFile(const uint8_t* bytes, size_t size, const std::string& version,
                    std::vector<uint8_t>& state, std::string& why) {
  Reader in(bytes, size);
  char magic[MAGIC.size()];
  if (!in.Bytes(magic, sizeof magic) || std::string_view(magic, sizeof magic) != MAGIC) {
    why = "not a Varnox state file";
    return false;
  }
  uint32_t versionLength = 0;
  char versionText[VERSION_MOST];
  // The length is tested before the read because versionText has room for VERSION_MOST bytes only.
  if (!in.U32(versionLength) || versionLength > VERSION_MOST ||
      !in.Bytes(versionText, versionLength)) {
    why = "a damaged state file (its version)";
    return false;
  }
  const std::string madeBy(versionText, versionLength);
  // The version is quoted in the message below, so only plain ASCII from space to ~ is let
  // through.
  bool printable = true;
  for (unsigned char c : madeBy) printable = printable && c >= 0x20 && c < 0x7f;
  uint32_t layout = 0, frame = 0, stateLength = 0;
  if (!printable || !in.U32(layout) || !in.U32(frame) || !in.U32(stateLength)) {
    why = "a damaged state file (its head)";
    return false;
  }
  // Comes before the length test: another build's state may well differ in size, and its user
  // should hear about the version, not about damage.
  if (madeBy != version || layout != SavedStateLayout()) {
    why = "made by Varnox " + madeBy + (madeBy == version ? " (another build)" : "") +
          "; this is Varnox " + version + ", which reads only its own";
    return false;
  }
  // The rest must be exactly the state and 8 bytes of hash, which also keeps the copy and the tail
  // read below within the file.
  if (stateLength != SavedStateBytes() || in.Left() != size_t(stateLength) + sizeof(uint64_t)) {
    why = "a damaged state file (cut short or too long)";
    return false;
  }
  const uint8_t* stateAt = in.At();
  std::vector<uint8_t> read(stateAt, stateAt + stateLength);
  Reader tail(stateAt + stateLength, sizeof(uint64_t));
  uint64_t hash = 0;
  tail.U64(hash);
  if (hash != Fnv1a64(bytes, size - sizeof hash)) {
    why = "a damaged state file (its checksum does not match)";
    return false;
  }
  // The frame stands both in the head and inside the state, and the two must agree.
  if (SavedStateFrame(read.data()) != int(frame)) {
    why = "a damaged state file (two frame numbers)";
    return false;
  }
  // The caller's vector is touched only here, after the last test.
  state = std::move(read);
  return true;
}
