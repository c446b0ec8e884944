// main_loop.h -- the program's whole run: start-up, one loop of frames, shutdown.
#pragma once

// Returns the exit status: -1 when the library cannot start, else 0.
int RunGame();
