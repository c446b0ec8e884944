// run_state.cpp -- the library's running state.
#include "run_state.h"

LibState libState = LibState::NotStarted;
bool backBufferSelected = false;

bool PlatformRunning() { return libState == LibState::Running; }
