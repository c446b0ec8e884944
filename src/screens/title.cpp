// title.cpp -- the title menu.
#include "title.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "../shell/key_latch.h"

// Sets the title menu's starting state: cursor at 0, latches at 1.
int titleCursor = 0;
int titleUpLatch = 1;
int titleDownLatch = 1;
int titleConfirmLatch = 1;

void TitleFrame() {}
