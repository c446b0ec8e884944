// frame_snapshot.cpp -- copying and reading back the dumped part of a frame.
//
// Layout: a head, one byte per variable and pool telling whether it is wanted, every variable in
// 8 bytes (an int widened, or a double), then per wanted pool a count and its live slots, then the
// map's layers when asked for.
#include "frame_snapshot.h"

#include <algorithm>
#include <cstring>

#include "game/stage/map.h"
#include "state_table.h"

namespace {

// Flattens the wanted state of one frame into a caller's buffer and walks the same bytes back.
// SnapshotMostBytes gives the room, TakeSnapshot fills it, and a SnapshotReader finds variables by
// index but pools and layers only by moving a cursor. No offsets are stored, so writer and reader
// must agree on every size and on the order of the parts.
struct SnapshotHead {
  int32_t frame;
  uint32_t withMap;
};
// The second field pads the count to 8 bytes, so that the doubles of the slots behind it stay
// aligned.
struct PoolHead {
  uint32_t count;
  uint32_t unused;
};
constexpr size_t VALUE_BYTES = 8;

// Rounded up to a multiple of 8 to keep the variables aligned: 60 flags would take (60 + 7) & ~7 =
// 64 bytes.
size_t WantedBytes() { return (size_t(STATE_VALUE_COUNT + STATE_POOL_COUNT) + 7) & ~size_t(7); }
constexpr size_t LAYER_BYTES = size_t(MAP_ROWS) * MAP_COLS * sizeof(int32_t);
// Any other size would leave the next pool's head and slots off their 8-byte boundary.
static_assert(sizeof(SnapshotSlot) % 8 == 0 && LAYER_BYTES % 8 == 0);

// stageMap is indexed column first, while the copy runs row by row, hence the order of the loops.
uint8_t* CopyLayer(uint8_t* at, int MapCell::*field) {
  int32_t* cells = reinterpret_cast<int32_t*>(at);
  for (int row = 0; row < MAP_ROWS; ++row)
    for (int col = 0; col < MAP_COLS; ++col) *cells++ = stageMap[col][row].*field;
  return at + LAYER_BYTES;
}

}  // namespace

// Counts each pool as wanted and full, so the bound holds for any list of names.
size_t SnapshotMostBytes(bool withMap) {
  size_t bytes = sizeof(SnapshotHead) + WantedBytes() + size_t(STATE_VALUE_COUNT) * VALUE_BYTES;
  for (int i = 0; i < STATE_POOL_COUNT; ++i)
    bytes += sizeof(PoolHead) + size_t(STATE_POOLS[i].size) * sizeof(SnapshotSlot);
  return bytes + (withMap ? 2 * LAYER_BYTES : 0);
}

uint8_t* TakeSnapshot(uint8_t* at, int frame, bool withMap, const std::vector<std::string>& only) {
  const auto wanted = [&only](const char* name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  const SnapshotHead head{frame, withMap};
  memcpy(at, &head, sizeof head);
  at += sizeof head;
  uint8_t* const valueWanted = at;
  // The pools' flags follow the variables' in one run; PoolWanted relies on this offset.
  uint8_t* const poolWanted = at + STATE_VALUE_COUNT;
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) valueWanted[i] = wanted(STATE_VALUES[i].name);
  for (int i = 0; i < STATE_POOL_COUNT; ++i) poolWanted[i] = wanted(STATE_POOLS[i].name);
  at += WantedBytes();

  // Unwanted variables are written too, so that index * 8 finds each one.
  for (int i = 0; i < STATE_VALUE_COUNT; ++i, at += VALUE_BYTES) {
    const NamedValue& value = STATE_VALUES[i];
    if (value.intValue) {
      const int64_t widened = *value.intValue;
      memcpy(at, &widened, VALUE_BYTES);
    } else {
      memcpy(at, value.doubleValue, VALUE_BYTES);
    }
  }

  for (int i = 0; i < STATE_POOL_COUNT; ++i) {
    if (!poolWanted[i]) continue;
    const NamedPool& pool = STATE_POOLS[i];
    uint8_t* const countAt = at;
    SnapshotSlot* slots = reinterpret_cast<SnapshotSlot*>(at + sizeof(PoolHead));
    uint32_t count = 0;
    for (int slot = 0; slot < pool.size; ++slot) {
      const GameObject& object = pool.slots[slot];
      if (object.active == 0) continue;
      SnapshotSlot& copy = slots[count++];
      copy.x = object.x;
      copy.y = object.y;
      // Dead slots are dropped, so the slot's own number is kept: with slots 0 and 3 live, copies
      // 0 and 1 hold 0 and 3.
      copy.slot = slot;
      copy.w = object.w;
      copy.h = object.h;
      copy.hp = object.hp;
      copy.speed = object.speed;
      copy.angle = object.angle;
      copy.kind = object.kind;
      copy.pattern = object.pattern;
      std::copy(object.work, object.work + DUMPED_WORK_SLOTS, copy.work);
      copy.drawAngle = object.drawAngle;
    }
    // The count is known only after the loop, so the head is filled in last.
    const PoolHead poolHead{count, 0};
    memcpy(countAt, &poolHead, sizeof poolHead);
    at = reinterpret_cast<uint8_t*>(slots + count);
  }

  if (withMap) {
    at = CopyLayer(at, &MapCell::chip);
    at = CopyLayer(at, &MapCell::spawn);
  }
  return at;
}

SnapshotReader::SnapshotReader(const uint8_t* snapshot) {
  SnapshotHead head;
  memcpy(&head, snapshot, sizeof head);
  frame_ = head.frame;
  withMap_ = head.withMap != 0;
  wanted_ = snapshot + sizeof head;
  values_ = wanted_ + WantedBytes();
  at_ = values_ + size_t(STATE_VALUE_COUNT) * VALUE_BYTES;
}

bool SnapshotReader::PoolWanted(int index) const { return wanted_[STATE_VALUE_COUNT + index] != 0; }

int SnapshotReader::IntValue(int index) const {
  int64_t value;
  memcpy(&value, values_ + size_t(index) * VALUE_BYTES, VALUE_BYTES);
  return int(value);
}

double SnapshotReader::DoubleValue(int index) const {
  double value;
  memcpy(&value, values_ + size_t(index) * VALUE_BYTES, VALUE_BYTES);
  return value;
}

// To be called once for each pool that PoolWanted accepts, in table order; a call for an unwanted
// pool would return the next pool's slots.
int SnapshotReader::NextPool(const SnapshotSlot** slots) {
  PoolHead head;
  memcpy(&head, at_, sizeof head);
  *slots = reinterpret_cast<const SnapshotSlot*>(at_ + sizeof head);
  at_ += sizeof head + size_t(head.count) * sizeof(SnapshotSlot);
  return int(head.count);
}

// Gives chip first, then spawn, and only when WithMap() is true. The pointer leads into the
// snapshot's own bytes.
const int32_t* SnapshotReader::NextLayer() {
  const int32_t* layer = reinterpret_cast<const int32_t*>(at_);
  at_ += LAYER_BYTES;
  return layer;
}
