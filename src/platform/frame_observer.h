// frame_observer.h -- lets the program around the game look at the game's state after each
// presented frame (to notice a game over or a tally), and end the loop when a replay is over,
// without touching the game's code.
#pragma once

// observer is called after every PresentFrame with the frame's number; null stops it.
void SetFrameObserver(void (*observer)(int frame));

// The number of the last frame presented (0 before the first). The state the game had then is
// the state it ends with, unless it ended inside a frame (the title's quit item).
int LastPresentedFrame();

// After this many passes of the main loop, ProcessMessage reports the window closed (0: never):
// a scripted run's length.
void SetFrameLimit(int frames);

// gate is asked at the start of every frame, after the events; false ends the game's loop as a
// closed window does. Null (the default): every frame runs.
void SetFrameGate(bool (*gate)(int frame));

// hook is called at the start of every frame, after the events and before the gate: a saved
// state may be taken or restored there (restoring sets the frame counter). Null stops it.
void SetFrameStartHook(void (*hook)(int frame));
// A restored state's last presented frame.
void SetLastPresentedFrame(int frame);

// Called by ProcessMessage and PresentFrame.
bool FrameWithinLimit(int frame);  // before the start hook, as a closed window would be seen
void RunFrameStartHook(int frame);
bool FrameMayRun(int frame);
void NotifyFramePresented(int frame);
