// dump.cpp -- the JSON state dump: named variables, pool slots and optionally the map.
//
// Written by hand into a chunk of the dump's own that goes into the frame's string when full, so a
// long run dumps quickly. The string is given room for the largest frame the pools allow on first
// use, so dumping allocates nothing after that. Doubles use the shortest form that reads back to
// the same value.
#include "dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "../../src/stage/map.h"
#include "state_table.h"

namespace {

constexpr int DUMPED_WORK_SLOTS = 6;
constexpr size_t CHUNK_BYTES = 1 << 16;
// More than one slot, one variable or one map cell can take, keys included.
constexpr size_t PIECE_ROOM = 1024;
constexpr size_t VALUE_BYTES = 64;   // "key": value
constexpr size_t SLOT_BYTES = 512;
constexpr size_t CELL_BYTES = 16;

char chunk[CHUNK_BYTES];

// Appends to the frame's string through the chunk. Room() before each piece keeps PIECE_ROOM free.
class JsonOut {
 public:
  explicit JsonOut(std::string& out) : out_(out) {}
  ~JsonOut() { Spill(); }
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  void Room() {
    if (size_t(chunk + sizeof chunk - at_) < PIECE_ROOM) Spill();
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
    out_.append(chunk, size_t(at_ - chunk));
    at_ = chunk;
  }
  std::string& out_;
  char* at_ = chunk;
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

size_t LargestFrameBytes() {
  size_t slots = 0;
  for (int i = 0; i < STATE_POOL_COUNT; ++i) slots += size_t(STATE_POOLS[i].size);
  return STATE_VALUE_COUNT * VALUE_BYTES + slots * SLOT_BYTES +
         2 * size_t(MAP_ROWS) * MAP_COLS * CELL_BYTES + PIECE_ROOM;
}

void WriteSlot(JsonOut& out, int slot, const GameObject& object) {
  out.Room();
  out.Literal("{\"slot\": ");
  out.Int(slot);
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

void WritePool(JsonOut& out, const std::string& key, const NamedPool& pool) {
  out.Room();
  out.Text(key);
  out.Literal("[");
  bool first = true;
  for (int slot = 0; slot < pool.size; ++slot) {
    if (pool.slots[slot].active == 0) continue;
    if (!first) out.Literal(", ");
    first = false;
    WriteSlot(out, slot, pool.slots[slot]);
  }
  out.Literal("]");
}

void WriteMapLayer(JsonOut& out, const char* name, int MapCell::*field) {
  out.Room();
  out.Literal(", \"");
  out.Text(name);
  out.Literal("\": [");
  for (int row = 0; row < MAP_ROWS; ++row) {
    for (int col = 0; col < MAP_COLS; ++col) {
      out.Room();
      if (row || col) out.Literal(", ");
      out.Int(stageMap[col][row].*field);
    }
  }
  out.Literal("]");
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
  static const Keys keys;
  static const size_t largest = LargestFrameBytes();
  if (out.capacity() < out.size() + largest) out.reserve(out.size() + largest);
  const auto wanted = [&only](const char* name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  JsonOut json(out);
  json.Literal("{\"frame\": ");
  json.Int(frame);
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    const NamedValue& value = STATE_VALUES[i];
    if (!wanted(value.name)) continue;
    json.Room();
    json.Text(keys.values[i]);
    if (value.intValue)
      json.Int(*value.intValue);
    else
      json.Double(*value.doubleValue);
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i)
    if (wanted(STATE_POOLS[i].name)) WritePool(json, keys.pools[i], STATE_POOLS[i]);
  if (withMap) {
    WriteMapLayer(json, "chip", &MapCell::chip);
    WriteMapLayer(json, "spawn", &MapCell::spawn);
  }
  json.Room();
  json.Literal("}\n");
}
