// frame_snapshot.h -- the dumped part of a frame's state copied into flat bytes, so that it can
// be written out as text later, on another thread, while the game goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int DUMPED_WORK_SLOTS = 6;

// One live slot of a pool, as the dump shows it.
struct SnapshotSlot {
  double x, y;
  int32_t slot, w, h, hp, speed, angle, kind, pattern;
  int32_t work[DUMPED_WORK_SLOTS];
  int32_t drawAngle;
};

// The most bytes TakeSnapshot writes.
size_t SnapshotMostBytes(bool withMap);

// Copies the frame's named variables, the live slots of the pools and, withMap, the map's two
// layers into at (SnapshotMostBytes room, 8-byte aligned). only: the names wanted; empty for
// all. Returns one past the last byte written.
uint8_t* TakeSnapshot(uint8_t* at, int frame, bool withMap, const std::vector<std::string>& only);

// Reads a snapshot back, part by part, in the order it was taken.
class SnapshotReader {
 public:
  explicit SnapshotReader(const uint8_t* snapshot);
  int Frame() const { return frame_; }
  bool WithMap() const { return withMap_; }
  bool ValueWanted(int index) const { return wanted_[index] != 0; }
  int IntValue(int index) const;
  double DoubleValue(int index) const;
  bool PoolWanted(int index) const;
  // The next wanted pool's live slots.
  int NextPool(const SnapshotSlot** slots);
  // The map's layer, row by row from row 0; after the pools.
  const int32_t* NextLayer();

 private:
  const uint8_t* at_;
  const uint8_t* wanted_;  // a byte per variable, then per pool
  const uint8_t* values_;
  int frame_;
  bool withMap_;
};
