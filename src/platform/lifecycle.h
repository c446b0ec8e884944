// lifecycle.h -- the library's running state, shared by every operation group.
#pragma once

// True between a successful LibInit and LibEnd: operations do their work only then.
bool PlatformRunning();

// Called after each drawing operation: before SelectBackBuffer, drawing shows at once.
void PlatformDrew();
