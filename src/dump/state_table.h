// state_table.h -- every variable of the game by its own name, for the runner's dumps.
#pragma once

#include "game/actors/objects.h"

struct NamedValue {
  const char* name;
  const int* intValue;        // exactly one of the two is set
  const double* doubleValue;
};

struct NamedPool {
  const char* name;
  const GameObject* slots;
  int size;
};

extern const NamedValue STATE_VALUES[];
extern const int STATE_VALUE_COUNT;
extern const NamedPool STATE_POOLS[];
extern const int STATE_POOL_COUNT;
