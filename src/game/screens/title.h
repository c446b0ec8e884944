// title.h -- the title menu: start a game, sound test, end.
#pragma once

extern int titleCursor;
extern int titleUpLatch;
extern int titleDownLatch;
extern int titleConfirmLatch;

void TitleFrame();
