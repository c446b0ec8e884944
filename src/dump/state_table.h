// state_table.h -- the one list of the game's variables: every one that decides the next frame,
// by its own name (the dump writes them, a saved state holds them), and every other one, with why.
#pragma once

#include <cstddef>

#include "game/actors/objects.h"

struct NamedValue {
  const char* name;
  int* intValue;  // exactly one of the two is set
  double* doubleValue;
};

struct NamedPool {
  const char* name;
  GameObject* slots;
  int size;
};

extern const NamedValue STATE_VALUES[];
extern const int STATE_VALUE_COUNT;
extern const NamedPool STATE_POOLS[];
extern const int STATE_POOL_COUNT;

// State the dump leaves out and a saved state holds: whole blocks of memory, copied as they are.
// (The dump shows the pools' live slots; a saved state holds every slot whole, since a spawn
// reuses what the slot held.)
struct NamedBlock {
  const char* name;
  void* address;
  size_t bytes;
};
extern const NamedBlock STATE_BLOCKS[];
extern const int STATE_BLOCK_COUNT;

// The game's other variables of static storage duration, which decide nothing of the next frame
// that a run of this build does not give them anyway. A function's own is named Function::name.
struct UnsavedVariable {
  const char* name;
  const char* why;
};
extern const UnsavedVariable STATE_UNSAVED[];
extern const int STATE_UNSAVED_COUNT;
