// dump.cpp -- the JSON state dump: named variables, pool slots and optionally the map.
//
// Written by hand into one reused string so a long run dumps quickly; doubles use the shortest
// form that reads back to the same value.
#include "dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "../../src/stage/map.h"
#include "state_table.h"

namespace {

constexpr int DUMPED_WORK_SLOTS = 6;

void AppendInt(std::string& out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// JSON has no NaN or infinity: those are written as null.
void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendKey(std::string& out, const char* name) {
  out += ", \"";
  out += name;
  out += "\": ";
}

void AppendSlot(std::string& out, int slot, const GameObject& object) {
  out += "{\"slot\": ";
  AppendInt(out, slot);
  AppendKey(out, "x");
  AppendDouble(out, object.x);
  AppendKey(out, "y");
  AppendDouble(out, object.y);
  const std::pair<const char*, int> ints[] = {
      {"w", object.w},         {"h", object.h},         {"hp", object.hp},
      {"speed", object.speed}, {"angle", object.angle}, {"kind", object.kind},
      {"pattern", object.pattern},
  };
  for (const auto& [name, value] : ints) {
    AppendKey(out, name);
    AppendInt(out, value);
  }
  AppendKey(out, "work");
  out += '[';
  for (int i = 0; i < DUMPED_WORK_SLOTS; ++i) {
    if (i) out += ", ";
    AppendInt(out, object.work[i]);
  }
  out += ']';
  AppendKey(out, "drawAngle");
  AppendInt(out, object.drawAngle);
  out += '}';
}

void AppendPool(std::string& out, const NamedPool& pool) {
  AppendKey(out, pool.name);
  out += '[';
  bool first = true;
  for (int slot = 0; slot < pool.size; ++slot) {
    if (pool.slots[slot].active == 0) continue;
    if (!first) out += ", ";
    first = false;
    AppendSlot(out, slot, pool.slots[slot]);
  }
  out += ']';
}

void AppendMapLayer(std::string& out, const char* name, int MapCell::*field) {
  AppendKey(out, name);
  out += '[';
  for (int row = 0; row < MAP_ROWS; ++row) {
    for (int col = 0; col < MAP_COLS; ++col) {
      if (row || col) out += ", ";
      AppendInt(out, stageMap[col][row].*field);
    }
  }
  out += ']';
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
  const auto wanted = [&only](const char* name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  out += "{\"frame\": ";
  AppendInt(out, frame);
  for (int i = 0; i < STATE_VALUE_COUNT; ++i) {
    const NamedValue& value = STATE_VALUES[i];
    if (!wanted(value.name)) continue;
    AppendKey(out, value.name);
    if (value.intValue)
      AppendInt(out, *value.intValue);
    else
      AppendDouble(out, *value.doubleValue);
  }
  for (int i = 0; i < STATE_POOL_COUNT; ++i)
    if (wanted(STATE_POOLS[i].name)) AppendPool(out, STATE_POOLS[i]);
  if (withMap) {
    AppendMapLayer(out, "chip", &MapCell::chip);
    AppendMapLayer(out, "spawn", &MapCell::spawn);
  }
  out += "}\n";
}
