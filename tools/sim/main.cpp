// main.cpp -- varnox-sim, the headless runner: the real game with scripted keys.
// Placeholder: only --frames is understood so far.
#include <cstdlib>
#include <cstring>

#include "../../src/platform/headless.h"
#include "../../src/shell/main_loop.h"

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "--frames") == 0) HeadlessSetFrameLimit(atoi(argv[++i]));
  return RunGame();
}
