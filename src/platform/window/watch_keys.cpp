// watch_keys.cpp -- the replay's and practice's keys over playback and practice.
#include "watch_keys.h"

#include "platform/key_record.h"
#include "playback.h"
#include "practice.h"

namespace {

bool stepOnce = false;        // one frame let run from the pause, then paused again
bool pauseAfterJump = false;  // a jump asked for while paused: paused again once it is done

void StepOneFrame(bool& paused) {
  stepOnce = true;
  paused = false;
}

}  // namespace

bool ReplayKey(int code, bool& paused) {
  if (!KeyReplaying()) return false;
  if (code == KEYCODE_LEFT || code == KEYCODE_RIGHT) {
    PlaybackJump(code == KEYCODE_LEFT ? -REPLAY_JUMP_FRAMES : REPLAY_JUMP_FRAMES);
    pauseAfterJump = paused || pauseAfterJump;
    paused = false;  // the jump happens at the next frame's start
    return true;
  }
  if (code == KEYCODE_PERIOD && paused) {
    StepOneFrame(paused);
    return true;
  }
  if (code == KEYCODE_RETURN || code == KEYCODE_KP_ENTER) {
    PlaybackTakeOver();
    paused = false;
    return true;
  }
  return false;
}

bool PracticeKey(int code, bool shift, bool& paused) {
  if (code >= KEYCODE_F1 && code < KEYCODE_F1 + PRACTICE_SLOTS) {
    if (shift)
      PracticeSaveSlot(code - KEYCODE_F1);
    else
      PracticeLoadSlot(code - KEYCODE_F1);
    return true;
  }
  if (code == KEYCODE_F4) {
    PracticeToggleSlowMotion();
    return true;
  }
  if (code == KEYCODE_PERIOD && paused && PracticeOn()) {
    PracticeUsedFrameAdvance();
    StepOneFrame(paused);
    return true;
  }
  return false;
}

void WatchKeysBeforeFrame(bool& paused) {
  if (stepOnce) {  // the one frame has run: back to the pause
    stepOnce = false;
    paused = true;
  }
  if (pauseAfterJump && PlaybackJumpTarget() == 0 && !PlaybackRunningAhead()) {
    pauseAfterJump = false;  // the jump's frame is shown: paused there, as before it
    paused = true;
  }
}

void WatchKeysReset() {
  stepOnce = false;
  pauseAfterJump = false;
}
