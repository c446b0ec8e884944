// frame_observer.h -- lets the program around the game look at the game's state after each
// presented frame (to notice a game over or a tally) without touching the game's code.
#pragma once

// observer is called after every PresentFrame with the frame's number; null stops it.
void SetFrameObserver(void (*observer)(int frame));

// The number of the last frame presented (0 before the first). The state the game had then is
// the state it ends with, unless it ended inside a frame (the title's quit item).
int LastPresentedFrame();

// Called by PresentFrame.
void NotifyFramePresented(int frame);
