// playback.h -- watching a replay in the window: the banner with the frame number, the speed
// toggle (1x, 2x, 4x), starting at a later frame, jumps and the end of the recording.
//
// A jump restores the nearest state kept on the way (practice.h's PracticeWatchReplay), then runs
// up to the target without showing the frames between. With no state kept, it runs the recording
// again from its start: the frame gate ends the game's loop, and the program starts itself anew at
// the target frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/key_record.h"

// Plays a recording from the next frame: its keys and seed stand in for the player's.
void PlaybackStart(std::vector<KeyMaskSpan> spans, int frames, uint32_t seed);

// At the start of each frame (the frame gate). False once the replay is over (past its last
// frame, or at the Escape that ended the recorded game): its last picture has then been shown for
// a moment under "REPLAY END" (Escape or closing the window cuts that short).
bool PlaybackFrameStart(int frame);

// The frames before this one run as fast as they can, none of them shown and no sound heard.
void PlaybackRunAheadTo(int frame);
bool PlaybackRunningAhead();

// A jump by frames (negative: back), within the recording: the game's loop ends at the next
// frame, and PlaybackJumpTarget gives the frame to start again at (0: no jump asked for).
void PlaybackJump(int frames);
int PlaybackJumpTarget();

// What makes a jump instant: given the target, restores a state at or before it (or leaves the
// game where it is when that is nearer) and returns true; false sends the jump to the restart.
void PlaybackSetJumper(bool (*jumper)(int target));

// Take over: at the next frame's start the replay's keys give way to the player's (the recording
// goes on from the replay's keys, key_record.h), and then hook runs (the program starts its
// recording and practice).
void PlaybackTakeOver();
void PlaybackSetTakeOverHook(void (*hook)(int frame));

// The speed key: 1x, 2x, 4x, then 1x again. Nothing when no replay is playing.
void PlaybackToggleSpeed();

// At a paced present: true when this frame is not shown, so the game runs faster than 60 steps a
// second (at 2x every other frame is shown). Always false at 1x and when no replay is playing.
bool PlaybackSkipsPresent();
