// saved_state.cpp -- the state list and the platform's part copied to and from bytes.
//
// Layout: the platform's part, then each variable of STATE_VALUES (an int in 4 bytes, a double in
// 8), then every slot of each pool whole, then each block. Everything is checked before anything
// is written, so that a damaged or hostile state is refused whole: ints within +-2^30, doubles
// finite within the same, a slot's active flag 0 or 1, and the variables the game uses as indexes
// within their tables.
#include "saved_state.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "game/shell/game_state.h"
#include "platform/platform_state.h"
#include "state_table.h"

namespace {

// Copies the game's state into one run of bytes and back by walking the state tables in a fixed
// order. SavedStateBytes, SavedStateLayout, Check, SaveState and RestoreState each walk that order
// themselves, so a new kind of part has to be added to all five. RestoreState compares the size,
// lets Check read everything, and only then writes, which is how a refused state leaves the game
// as it was.
constexpr int64_t VALUE_MOST = int64_t(1) << 30;
constexpr int SOUND_NUMBERS = 5;  // the sound test's tunes and clips, 00 to 04

// The variables the game reads tables with, and the values those tables hold.
struct IndexRange {
  const char* name;
  int least, most;
};
// Both ends are included. A variable that is not listed here has only the general limit of
// VALUE_MOST to meet.
constexpr IndexRange INDEX_RANGES[] = {
    {"shipChoice", 0, SHIP_SELECT_PICTURES - 1},
    {"seNumber", 0, SOUND_NUMBERS - 1},
    {"bgmNumber", 0, SOUND_NUMBERS - 1},
};

// Has to match the widths copied in SaveState, Check and RestoreState, because each of them steps
// forward by it.
size_t ValueBytes(const NamedValue& value) {
  return value.intValue ? sizeof(int32_t) : sizeof(double);
}

// The limit itself passes: 1073741824 fits, 1073741825 does not. This is about half of int's
// range, which leaves room to count on from a restored value without overflow.
bool IntFits(int64_t value) { return value >= -VALUE_MOST && value <= VALUE_MOST; }
// NaN and the infinities are refused, and what passes can be converted to int without leaving its
// range.
bool DoubleFits(double value) { return std::isfinite(value) && std::fabs(value) <= VALUE_MOST; }

bool IndexFits(const char* name, int value) {
  for (const IndexRange& range : INDEX_RANGES)
    if (std::string_view(name) == range.name) return value >= range.least && value <= range.most;
  return true;
}

// Used for dead slots as well as live ones, since pools are saved whole, and covers the full work
// array, not just the part the dump shows.
bool ObjectFits(const GameObject& object) {
  if (!DoubleFits(object.x) || !DoubleFits(object.y)) return false;
  if (object.active != 0 && object.active != 1) return false;
  const int fields[] = {object.w,    object.h,       object.hp,     object.speed, object.angle,
                        object.kind, object.pattern, object.drawAngle};
  for (int field : fields)
    if (!IntFits(field)) return false;
  for (int slot : object.work)
    if (!IntFits(slot)) return false;
  return true;
}

// Treats a block as a row of 32-bit ints, so a block added to STATE_BLOCKS has to be made of such
// ints for this test to mean anything.
bool BlockFits(const uint8_t* at, size_t bytes) {
  for (size_t i = 0; i + sizeof(int32_t) <= bytes; i += sizeof(int32_t)) {
    int32_t word;
    memcpy(&word, at + i, sizeof word);
    if (!IntFits(word)) return false;
  }
  return true;
}

// Checks every part in order; why names the first that does not fit.
bool Check(const uint8_t* at, std::string& why) {
  // Copied out with memcpy because the bytes are packed: a double that follows an odd number of
  // ints is not on an 8-byte boundary.
  PlatformState platform;
  memcpy(&platform, at, sizeof platform);
  if (!CheckPlatformState(platform)) {
    why = "its frame, random generator, drawing or sound settings are out of range";
    return false;
  }
  at += sizeof platform;
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    const NamedValue& value = STATE_VALUES[i];
    bool fits;
    if (value.intValue) {
      int32_t number;
      memcpy(&number, at, sizeof number);
      fits = IntFits(number) && IndexFits(value.name, number);
    } else {
      double number;
      memcpy(&number, at, sizeof number);
      fits = DoubleFits(number);
    }
    if (!fits) {
      why = std::string("its ") + value.name + " is out of range";
      return false;
    }
    at += ValueBytes(value);
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i) {
    for (int slot = 0; slot < STATE_POOLS[i].size; ++slot, at += sizeof(GameObject)) {
      GameObject object;
      memcpy(&object, at, sizeof object);
      if (!ObjectFits(object)) {
        why = std::string("slot ") + std::to_string(slot) + " of its " + STATE_POOLS[i].name +
              " is out of range";
        return false;
      }
    }
  }
  for (int i = 0; i < STATE_BLOCK_COUNT; ++i) {
    if (!BlockFits(at, STATE_BLOCKS[i].bytes)) {
      why = std::string("its ") + STATE_BLOCKS[i].name + " is out of range";
      return false;
    }
    at += STATE_BLOCKS[i].bytes;
  }
  return true;
}

// Takes the hash so far, so that calls can be chained. The unsigned char keeps bytes above 127
// from being sign-extended before the xor.
uint32_t Fnv1a(uint32_t hash, std::string_view text) {
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace

size_t SavedStateBytes() {
  size_t bytes = sizeof(PlatformState);
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) bytes += ValueBytes(STATE_VALUES[i]);
  for (int i = 0; i < STATE_POOL_COUNT; ++i) bytes += size_t(STATE_POOLS[i].size) * sizeof(GameObject);
  for (int i = 0; i < STATE_BLOCK_COUNT; ++i) bytes += STATE_BLOCKS[i].bytes;
  return bytes;
}

uint32_t SavedStateLayout() {
  uint32_t hash = 2166136261u;
  // Each entry goes in as name, colon, size, semicolon: an int called score adds "score:4;". The
  // marks keep a name from running into its neighbour's size, and turning an int into a double
  // changes the 4 to 8.
  const auto add = [&hash](std::string_view name, size_t bytes) {
    hash = Fnv1a(hash, name);
    hash = Fnv1a(hash, ":" + std::to_string(bytes) + ";");
  };
  add("platform", sizeof(PlatformState));
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) add(STATE_VALUES[i].name, ValueBytes(STATE_VALUES[i]));
  for (int i = 0; i < STATE_POOL_COUNT; ++i)
    add(STATE_POOLS[i].name, size_t(STATE_POOLS[i].size) * sizeof(GameObject));
  for (int i = 0; i < STATE_BLOCK_COUNT; ++i) add(STATE_BLOCKS[i].name, STATE_BLOCKS[i].bytes);
  return hash;
}

void SaveState(uint8_t* at) {
  const PlatformState platform = SavePlatformState();
  memcpy(at, &platform, sizeof platform);
  at += sizeof platform;
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    const NamedValue& value = STATE_VALUES[i];
    if (value.intValue) {
      const int32_t number = *value.intValue;
      memcpy(at, &number, sizeof number);
    } else {
      memcpy(at, value.doubleValue, sizeof(double));
    }
    at += ValueBytes(value);
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i) {
    const size_t bytes = size_t(STATE_POOLS[i].size) * sizeof(GameObject);
    // The whole pool is copied, dead slots included, unlike the snapshot for the dump, so every
    // object returns to its own slot.
    memcpy(at, STATE_POOLS[i].slots, bytes);
    at += bytes;
  }
  for (int i = 0; i < STATE_BLOCK_COUNT; ++i) {
    memcpy(at, STATE_BLOCKS[i].address, STATE_BLOCKS[i].bytes);
    at += STATE_BLOCKS[i].bytes;
  }
}

std::vector<uint8_t> SaveState() {
  std::vector<uint8_t> state(SavedStateBytes());
  SaveState(state.data());
  return state;
}

// Reads only the platform's part at the front, so it needs at least that many bytes and checks
// none of the values.
int SavedStateFrame(const uint8_t* state) {
  PlatformState platform;
  memcpy(&platform, state, sizeof platform);
  return platform.frame;
}

bool RestoreState(const uint8_t* at, size_t size, std::string& why) {
  // This must come first: Check steps through the bytes without looking for their end.
  if (size != SavedStateBytes()) {
    why = "it holds " + std::to_string(size) + " bytes of state, not " +
          std::to_string(SavedStateBytes());
    return false;
  }
  // Past this line nothing returns false, so a restore is never left half done by a refusal.
  if (!Check(at, why)) return false;
  PlatformState platform;
  memcpy(&platform, at, sizeof platform);
  at += sizeof platform;
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    const NamedValue& value = STATE_VALUES[i];
    if (value.intValue) {
      int32_t number;
      memcpy(&number, at, sizeof number);
      *value.intValue = number;
    } else {
      memcpy(value.doubleValue, at, sizeof(double));
    }
    at += ValueBytes(value);
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i) {
    const size_t bytes = size_t(STATE_POOLS[i].size) * sizeof(GameObject);
    memcpy(STATE_POOLS[i].slots, at, bytes);
    at += bytes;
  }
  for (int i = 0; i < STATE_BLOCK_COUNT; ++i) {
    memcpy(STATE_BLOCKS[i].address, at, STATE_BLOCKS[i].bytes);
    at += STATE_BLOCKS[i].bytes;
  }
  RestorePlatformState(platform);
  return true;
}
