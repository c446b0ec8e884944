// environment.h -- the environment the window build needs, set once before any thread starts.
#pragma once

// Sets what SDL and the libraries under it read from the environment: the window class and app id,
// and, when there is no session bus, an address that makes D-Bus fail at once. Call it first in
// main: setenv is unsafe while other threads read the environment (fontconfig does, on the font
// thread), and without a bus address libdbus would fork a helper while the picture and font
// threads may hold the allocator's lock, which leaves that child, and the game waiting on it,
// stuck for ever.
void PrepareWindowEnvironment();
