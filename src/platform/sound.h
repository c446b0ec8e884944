// sound.h -- the clip table's view for the trace, and a seam that shows which channels it drives.
#pragma once

#include <functional>

// The file a sound handle came from, "0" for a handle never loaded and "-1" for a failed one.
const char* SoundName(int handle);

// Each clip owns this many mixer channels at most, whatever a caller asks for.
constexpr int SOUND_MAX_BUFFERS = 8;
constexpr int SOUND_MAX_CLIPS = 64;

// What the clip table asks of the backend, for tests: a play (loop or once) or a halt of one
// channel, with the backend's clip id (0 for a halt).
enum class SoundAction { Play, Loop, Halt };
void SoundWatchChannels(std::function<void(SoundAction action, int channel, int clipId)> watch);
