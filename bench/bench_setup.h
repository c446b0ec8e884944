// bench_setup.h -- starts the game on the headless backend once, as RunGame's start-up does, so
// the benchmarks time real drawing into the canvas. Run from the repo root so ./data/ resolves.
#pragma once

#include <cstdlib>

#include "game/shell/game_state.h"
#include "platform/platform.h"

inline void StartHeadlessGame() {
  static bool started = false;
  if (started) return;
  started = true;
  ChangeWindowMode(1);
  SetupScreen(240, 320, 32, 60);
  SetCaption("Varnox");
  LibInit();
  ResetGame();
  srand(1);
  SelectBackBuffer(-2);
}
