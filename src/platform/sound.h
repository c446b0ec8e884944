// sound.h -- the clip table's view for the trace, and a seam that shows which channels it drives.
#pragma once

#include <cstdint>
#include <functional>

// The file a sound handle came from, "0" for a handle never loaded and "-1" for a failed one.
const char* SoundName(int handle);

// Each clip owns this many mixer channels at most, whatever a caller asks for.
constexpr int SOUND_MAX_BUFFERS = 8;
constexpr int SOUND_MAX_CLIPS = 64;

// Where the sound stands, for a saved state: the buffer each clip plays on next and the tune
// playing (its file and the frame it started in; an empty file for none).
constexpr int SOUND_PATH_MOST = 64;
struct SoundPosition {
  int32_t nextBuffer[SOUND_MAX_CLIPS];
  int32_t musicStartFrame;
  char musicPath[SOUND_PATH_MOST];  // NUL-terminated
};
SoundPosition SaveSoundPosition();
// The position fits the clips loaded now, and names none but one of the game's own tunes.
bool SoundPositionFits(const SoundPosition& position);
// Puts a fitting position back at the start of frame: halts every channel and plays the tune on
// from where it was at that frame (60 frames a second from the frame it started in).
void RestoreSoundPosition(const SoundPosition& position, int frame);

// What the clip table asks of the backend, for tests: a play (loop or once) or a halt of one
// channel, with the backend's clip id (0 for a halt).
enum class SoundAction { Play, Loop, Halt };
void SoundWatchChannels(std::function<void(SoundAction action, int channel, int clipId)> watch);
