// actor_test_support.h -- helpers for the actor suites: a running headless platform, empty pools,
// and a capture of the platform call trace.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/objects.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "trace_capture.h"

// A namespace of their own, so these inline helpers never merge with other suites' same-named ones.
namespace actor_test {

// Starts the headless platform (so drawing and sound calls are traced) and frees every pool slot.
inline void StartActorTest() {
  LibInit();
  memset(shots, 0, sizeof shots);
  memset(enemies, 0, sizeof enemies);
  memset(bosses, 0, sizeof bosses);
  memset(explosions, 0, sizeof explosions);
  memset(sparks, 0, sizeof sparks);
}


// Live slot indices of a pool, lowest first.
template <int N>
std::vector<int> LiveSlots(const GameObject (&pool)[N]) {
  std::vector<int> live;
  for (int i = 0; i < N; ++i)
    if (pool[i].active == 1) live.push_back(i);
  return live;
}

}  // namespace actor_test
