// backend.h -- what a backend (the SDL window, the headless runner or the web page) supplies to the
// shared platform code. The shared code keeps the canvas, the pictures, the text, the clip table
// and the trace; a backend only shows pixels, reads keys, keeps time and makes sound.
#pragma once

#include <cstdint>

#include "platform.h"

namespace backend {

// Opens the window (or its stand-in). False when no window can be shown.
bool Open(int width, int height, const char* caption, bool windowed);
void Close();

// Handles pending events. False once the window has been closed or quit was asked for.
// While the window is inactive it waits (without spinning) until it is active again or closed.
bool PumpEvents();

// The game's key (platform.h) is down now, or was pressed since the last frame.
bool KeyHeld(GameKey key);

// Shows a width x height ARGB frame. paced: a PresentFrame, which keeps 60 steps a second;
// otherwise an immediate update of the front buffer (drawing before SelectBackBuffer).
void Show(const uint32_t* pixels, int width, int height, bool paced);

uint32_t TicksMs();

// Sound. A clip id is the backend's own (> 0), or -1 when the file cannot be read as a wave.
// Channels are numbered by the shared clip table: each buffer of each clip is one channel.
int LoadClip(const char* path);
void PlayOnChannel(int clipId, int channel, bool loop);
void HaltChannel(int channel);
void PlayMusic(const char* path);  // stops any music, then plays the file once
void PlayMusicFrom(const char* path, double seconds);  // the same, from that point in the tune
void StopMusic();

}  // namespace backend
