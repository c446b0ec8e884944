// playback.cpp -- the replay's banner, speed and ending, over the replay key source.
#include "playback.h"

#include <algorithm>
#include <cstdio>

#include "overlay.h"
#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "platform/platform.h"
#include "platform/run_state.h"

namespace {

// Steers a replay from the frame gate that PlaybackStart installs. PlaybackJump and
// PlaybackTakeOver only leave requests in the variables below; PlaybackFrameStart acts on them at
// the next frame's start, a take-over first, then a jump, then the check for the end.
// PlaybackSkipsPresent reads the same state to decide whether a frame is shown.
constexpr int MAX_SPEED = 4;
constexpr int END_HOLD_FRAMES = 120;  // two seconds on the last picture

int speed = 1;
int presentCount = 0;
int currentFrame = 0;
int runAheadTo = 0;
int jumpTarget = 0;
bool (*jumper)(int) = nullptr;
bool takeOverAsked = false;
void (*takeOverHook)(int) = nullptr;

void ShowBanner(int frame) {
  char text[64];
  if (speed > 1)
    snprintf(text, sizeof text, "REPLAY %d/%d  %dx", frame, ReplayFrames(), speed);
  else
    snprintf(text, sizeof text, "REPLAY %d/%d", frame, ReplayFrames());
  OverlaySetBanner(text);
}

void HoldLastPicture() {
  OverlaySetBanner("REPLAY END");
  speed = 1;
  for (int i = 0; i < END_HOLD_FRAMES; ++i) {
    if (!backend::PumpEvents() || backend::KeyHeld(KEY_ESCAPE)) break;
    backend::Show(CanvasPixels(), CANVAS_WIDTH, CANVAS_HEIGHT, true);
  }
}

}  // namespace

void PlaybackStart(std::vector<KeyMaskSpan> spans, int frames, uint32_t seed) {
  KeyReplayStart(std::move(spans), frames, seed);
  SetFrameGate(PlaybackFrameStart);
}

bool PlaybackFrameStart(int frame) {
  if (!KeyReplaying()) return true;
  currentFrame = frame;
  // While frames are being run ahead the request stays pending, so the player gets control at the
  // target and not on a hidden frame on the way.
  if (takeOverAsked && !PlaybackRunningAhead()) {
    takeOverAsked = false;
    KeyTakeOver(frame);
    speed = 1;
    OverlaySetBanner("");
    if (takeOverHook != nullptr) takeOverHook(frame);
    return true;
  }
  if (jumpTarget > 0) {
    // On failure jumpTarget keeps its value, so PlaybackJumpTarget can still give it after the
    // loop has ended.
    if (jumper == nullptr || !jumper(jumpTarget)) return false;
    runAheadTo = jumpTarget;
    jumpTarget = 0;
    // The jumper may have put back an earlier state, so the frame is read again: with 901 restored
    // for target 1000, frames 901 to 999 run hidden and 1000 is shown.
    currentFrame = frame = RunFrame();
  }
  // The game would end on the recorded Escape all the same; ending here first holds the picture.
  if (ReplayOverAt(frame)) {
    HoldLastPicture();
    return false;
  }
  ShowBanner(frame);
  return true;
}

void PlaybackRunAheadTo(int frame) { runAheadTo = frame; }

bool PlaybackRunningAhead() { return KeyReplaying() && currentFrame < runAheadTo; }

void PlaybackJump(int frames) {
  if (!KeyReplaying() || currentFrame < 1) return;
  // At frame 100 a jump of -600 lands on 1; the target never becomes 0, which means no jump.
  const int target = std::clamp(currentFrame + frames, 1, std::max(1, ReplayFrames()));
  if (target != currentFrame) jumpTarget = target;
}

int PlaybackJumpTarget() { return jumpTarget; }

void PlaybackTakeOver() { takeOverAsked = KeyReplaying(); }

void PlaybackSetTakeOverHook(void (*hook)(int frame)) { takeOverHook = hook; }

void PlaybackSetJumper(bool (*jump)(int target)) { jumper = jump; }

void PlaybackToggleSpeed() {
  if (!KeyReplaying()) return;
  speed = speed >= MAX_SPEED ? 1 : speed * 2;
}

bool PlaybackSkipsPresent() {
  if (PlaybackRunningAhead()) return true;
  if (!KeyReplaying() || speed == 1) return false;
  // At speed 4 the counts 1, 2 and 3 are skipped and 4 is shown.
  return ++presentCount % speed != 0;
}
