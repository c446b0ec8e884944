// run_state.cpp -- the library's running state.
#include "run_state.h"

LibState libState = LibState::NotStarted;
bool backBufferSelected = false;
int runFrame = 0;

bool PlatformRunning() { return libState == LibState::Running; }
