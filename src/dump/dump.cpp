// dump.cpp -- the JSON state dump: named variables, pool slots and optionally the map.
//
// The frame's state is copied first (frame_snapshot) and the text written from the copy, in
// chunks of the dump's own, so that the runner can leave the writing to its writer thread.
// Doubles use the shortest form that reads back to the same value.
#include "dump.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/record_pipe.h"
#include "frame_snapshot.h"
#include "game/stage/map.h"
#include "state_table.h"

namespace {

constexpr size_t CHUNK_BYTES = 1 << 16;
// More than one slot, one variable or one map cell can take, keys included.
constexpr size_t PIECE_ROOM = 1024;
constexpr size_t VALUE_BYTES = 64;   // "key": value
constexpr size_t SLOT_BYTES = 512;
constexpr size_t CELL_BYTES = 16;

// Writes through a chunk of its own, handed to the sink whenever it is nearly full and at the
// end. Room() before each piece keeps PIECE_ROOM free.
class JsonOut {
 public:
  JsonOut(DumpSink sink, void* context) : sink_(sink), context_(context) {}
  ~JsonOut() { Spill(); }
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  void Room() {
    if (size_t(chunk_ + sizeof chunk_ - at_) < PIECE_ROOM) Spill();
  }
  template <size_t N>
  void Literal(const char (&text)[N]) {
    memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void Text(std::string_view text) {
    memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Int(int value) { at_ = std::to_chars(at_, at_ + VALUE_BYTES, value).ptr; }
  // JSON has no NaN or infinity: those are written as null.
  void Double(double value) {
    if (std::isfinite(value))
      at_ = std::to_chars(at_, at_ + VALUE_BYTES, value).ptr;
    else
      Literal("null");
  }

 private:
  void Spill() {
    if (at_ != chunk_) sink_(context_, chunk_, size_t(at_ - chunk_));
    at_ = chunk_;
  }
  DumpSink sink_;
  void* context_;
  char chunk_[CHUNK_BYTES];
  char* at_ = chunk_;
};

// ", \"name\": " for each variable and pool, made once.
struct Keys {
  std::vector<std::string> values, pools;
  Keys() {
    for (int i = 0; i < STATE_VALUE_COUNT; ++i) values.push_back(Key(STATE_VALUES[i].name));
    for (int i = 0; i < STATE_POOL_COUNT; ++i) pools.push_back(Key(STATE_POOLS[i].name));
  }
  static std::string Key(const char* name) { return std::string(", \"") + name + "\": "; }
};
// Made on first use by the thread that queues or appends, never in the writer's middle.
const Keys& TheKeys() {
  static const Keys keys;
  return keys;
}

size_t LargestFrameBytes() {
  size_t slots = 0;
  for (int i = 0; i < STATE_POOL_COUNT; ++i) slots += size_t(STATE_POOLS[i].size);
  return STATE_VALUE_COUNT * VALUE_BYTES + slots * SLOT_BYTES +
         2 * size_t(MAP_ROWS) * MAP_COLS * CELL_BYTES + PIECE_ROOM;
}

void WriteSlot(JsonOut& out, const SnapshotSlot& object) {
  out.Room();
  out.Literal("{\"slot\": ");
  out.Int(object.slot);
  out.Literal(", \"x\": ");
  out.Double(object.x);
  out.Literal(", \"y\": ");
  out.Double(object.y);
  out.Literal(", \"w\": ");
  out.Int(object.w);
  out.Literal(", \"h\": ");
  out.Int(object.h);
  out.Literal(", \"hp\": ");
  out.Int(object.hp);
  out.Literal(", \"speed\": ");
  out.Int(object.speed);
  out.Literal(", \"angle\": ");
  out.Int(object.angle);
  out.Literal(", \"kind\": ");
  out.Int(object.kind);
  out.Literal(", \"pattern\": ");
  out.Int(object.pattern);
  out.Literal(", \"work\": [");
  for (int i = 0; i < DUMPED_WORK_SLOTS; ++i) {
    if (i) out.Literal(", ");
    out.Int(object.work[i]);
  }
  out.Literal("], \"drawAngle\": ");
  out.Int(object.drawAngle);
  out.Literal("}");
}

void WritePool(JsonOut& out, const std::string& key, const SnapshotSlot* slots, int count) {
  out.Room();
  out.Text(key);
  out.Literal("[");
  for (int i = 0; i < count; ++i) {
    if (i) out.Literal(", ");
    WriteSlot(out, slots[i]);
  }
  out.Literal("]");
}

void WriteMapLayer(JsonOut& out, const char* name, const int32_t* cells) {
  out.Room();
  out.Literal(", \"");
  out.Text(name);
  out.Literal("\": [");
  for (int cell = 0; cell < MAP_ROWS * MAP_COLS; ++cell) {
    out.Room();
    if (cell) out.Literal(", ");
    out.Int(cells[cell]);
  }
  out.Literal("]");
}

void WriteSnapshot(const uint8_t* snapshot, DumpSink sink, void* context) {
  const Keys& keys = TheKeys();
  SnapshotReader frame(snapshot);
  JsonOut json(sink, context);
  json.Literal("{\"frame\": ");
  json.Int(frame.Frame());
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    if (!frame.ValueWanted(i)) continue;
    json.Room();
    json.Text(keys.values[i]);
    if (STATE_VALUES[i].intValue)
      json.Int(frame.IntValue(i));
    else
      json.Double(frame.DoubleValue(i));
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i) {
    if (!frame.PoolWanted(i)) continue;
    const SnapshotSlot* slots;
    const int count = frame.NextPool(&slots);
    WritePool(json, keys.pools[i], slots, count);
  }
  if (frame.WithMap()) {
    WriteMapLayer(json, "chip", frame.NextLayer());
    WriteMapLayer(json, "spawn", frame.NextLayer());
  }
  json.Room();
  json.Literal("}\n");
}

// A queued frame: where its text goes, then the snapshot.
struct QueuedHead {
  DumpSink sink;
  void* context;
};

void WriteQueued(void*, const uint8_t* record, size_t) {
  QueuedHead head;
  memcpy(&head, record, sizeof head);
  WriteSnapshot(record + sizeof head, head.sink, head.context);
}

void AppendToString(void* context, const char* text, size_t size) {
  static_cast<std::string*>(context)->append(text, size);
}

}  // namespace

bool IsDumpName(const std::string& name) {
  for (int i = 0; i < STATE_VALUE_COUNT; ++i)
    if (name == STATE_VALUES[i].name) return true;
  for (int i = 0; i < STATE_POOL_COUNT; ++i)
    if (name == STATE_POOLS[i].name) return true;
  return false;
}

void AppendFrameJson(std::string& out, int frame, bool withMap,
                     const std::vector<std::string>& only) {
  static const size_t largest = LargestFrameBytes();
  static const std::unique_ptr<uint8_t[]> snapshot(new uint8_t[SnapshotMostBytes(true)]);
  if (out.capacity() < out.size() + largest) out.reserve(out.size() + largest);
  TakeSnapshot(snapshot.get(), frame, withMap, only);
  WriteSnapshot(snapshot.get(), AppendToString, &out);
}

void QueueFrameJson(int frame, bool withMap, const std::vector<std::string>& only, DumpSink sink,
                    void* context) {
  TheKeys();
  uint8_t* const record = RecordBegin(sizeof(QueuedHead) + SnapshotMostBytes(withMap));
  const QueuedHead head{sink, context};
  memcpy(record, &head, sizeof head);
  RecordEnd(TakeSnapshot(record + sizeof head, frame, withMap, only), WriteQueued, nullptr);
}
