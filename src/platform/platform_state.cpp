// platform_state.cpp -- the platform's part of a saved state, gathered from its owners.
#include "platform_state.h"

#include "canvas.h"
#include "frame_observer.h"
#include "run_state.h"

// Gathers, checks and puts back the values the platform carries between frames, each through its
// owner's functions. RestorePlatformState tests nothing itself, so CheckPlatformState must accept
// a state first.
PlatformState SavePlatformState() {
  PlatformState state{};
  state.frame = RunFrame();
  state.rand = SaveGameRand();
  state.blendOpacity = CanvasBlendOpacity();
  state.textSize = TextSizeNow();
  state.sound = SaveSoundPosition();
  return state;
}

bool CheckPlatformState(const PlatformState& state) {
  return state.frame >= 1 && GameRandFits(state.rand) && state.blendOpacity >= 0 &&
         state.blendOpacity <= 255 && TextSizeFits(state.textSize) &&
         SoundPositionFits(state.sound);
}

void RestorePlatformState(const PlatformState& state) {
  RestoreGameRand(state.rand);
  CanvasRestoreBlendOpacity(state.blendOpacity);
  RestoreTextSize(state.textSize);
  RestoreSoundPosition(state.sound, state.frame);
  runFrame = state.frame;
  // The restored frame has yet to run: restoring frame 120 marks 119 as the last presented.
  SetLastPresentedFrame(state.frame - 1);
}
