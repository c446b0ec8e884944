// platform_state.h -- what the platform keeps that decides the game's next frame: the frame
// counter, the random generator, the drawing settings that outlive a frame, and the sound.
#pragma once

#include <cstdint>

#include "game_rand.h"
#include "sound.h"

struct PlatformState {
  int32_t frame;  // the frame about to run
  GameRandState rand;
  int32_t blendOpacity;
  int32_t textSize;
  SoundPosition sound;
};

PlatformState SavePlatformState();
// All or nothing: false, changing nothing, when a part is out of range.
bool CheckPlatformState(const PlatformState& state);
// Puts a checked state back; the next frame to run is state.frame.
void RestorePlatformState(const PlatformState& state);

// The text size's part, kept by text.cpp.
int TextSizeNow();
bool TextSizeFits(int size);
bool RestoreTextSize(int size);
