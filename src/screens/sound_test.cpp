// sound_test.cpp -- the sound test screen.
#include "sound_test.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "../shell/key_latch.h"

// Sets the sound test's starting state: the cursor and both numbers at 0, the key latches at 1.
int soundCursor = 0;
int bgmNumber = 0;
int seNumber = 0;
int soundUpLatch = 1;
int soundDownLatch = 1;
int soundLeftLatch = 1;
int soundRightLatch = 1;
int soundConfirmLatch = 1;

void SoundTestFrame() {}
