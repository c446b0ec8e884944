// sound_test.h -- the sound test: the tune, the effects, and the way back.
#pragma once

extern int soundCursor;
extern int bgmNumber;
extern int seNumber;
extern int soundUpLatch;
extern int soundDownLatch;
extern int soundLeftLatch;
extern int soundRightLatch;
extern int soundConfirmLatch;

void SoundTestFrame();
