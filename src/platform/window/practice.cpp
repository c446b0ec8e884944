// practice.cpp -- save slots, the rewind buffer and slow motion, acting at each frame's start.
#include "practice.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "overlay.h"
#include "platform/backend.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "platform/run_state.h"
#include "playback.h"
#include "rewind_buffer.h"

namespace {

constexpr int FRAMES_PER_SECOND = 60;
constexpr int NO_SLOT = -1;

enum Feature { LOAD, REWIND, SLOW, ADVANCE, TAKE_OVER, FEATURE_COUNT };
constexpr const char* FEATURE_NAMES[FEATURE_COUNT] = {"load", "rewind", "slow", "advance",
                                                      "take-over"};

struct Practice {
  bool on = false;
  PracticeStateHooks hooks{};
  std::vector<uint8_t> slots[PRACTICE_SLOTS];
  int saveAsked = NO_SLOT;
  int loadAsked = NO_SLOT;
  bool rewinding = false;
  int slowFactor = 1;
  bool used[FEATURE_COUNT] = {};
  std::unique_ptr<RewindBuffer> rewind;
  std::vector<uint8_t> scratch;
};

Practice practice;

void Notice(const char* text) { OverlayNotice(text, backend::TicksMs()); }

std::vector<uint8_t>& TakeState() {
  practice.scratch.resize(practice.hooks.bytes());
  practice.hooks.save(practice.scratch.data());
  return practice.scratch;
}

// Puts a state back; the recording goes on from its frame.
bool Restore(const std::vector<uint8_t>& state, int frame) {
  std::string why;
  if (!practice.hooks.restore(state.data(), state.size(), why)) {
    fprintf(stderr, "varnox: the saved state cannot be loaded: %s\n", why.c_str());
    return false;
  }
  KeyRecordRewindTo(frame);
  return true;
}

void AtFrameStart(int frame) {
  char text[48];
  if (practice.saveAsked != NO_SLOT) {
    practice.slots[practice.saveAsked] = TakeState();
    snprintf(text, sizeof text, "SAVED TO SLOT %d", practice.saveAsked + 1);
    Notice(text);
    practice.saveAsked = NO_SLOT;
  }
  bool restored = false;
  if (practice.loadAsked != NO_SLOT) {
    const std::vector<uint8_t>& slot = practice.slots[practice.loadAsked];
    // A slot's frame is the platform part's first word (saved_state.h's layout).
    int32_t slotFrame = 0;
    if (slot.size() >= sizeof slotFrame) memcpy(&slotFrame, slot.data(), sizeof slotFrame);
    if (slot.empty()) {
      snprintf(text, sizeof text, "SLOT %d IS EMPTY", practice.loadAsked + 1);
    } else if (Restore(slot, slotFrame)) {
      practice.used[LOAD] = true;
      practice.rewind = std::make_unique<RewindBuffer>(REWIND_SECONDS * FRAMES_PER_SECOND);
      snprintf(text, sizeof text, "LOADED SLOT %d", practice.loadAsked + 1);
      restored = true;
    }
    Notice(text);
    practice.loadAsked = NO_SLOT;
  }
  if (!restored && practice.rewinding) {
    int found = 0;
    std::vector<uint8_t>& state = practice.scratch;
    if (practice.rewind->TakeBack(frame - REWIND_STEP, found, state) && Restore(state, found)) {
      practice.used[REWIND] = true;
      OverlaySetBanner("REWIND");
      restored = true;
    } else if (!practice.rewind->Empty()) {
      OverlaySetBanner("REWIND: AS FAR BACK AS IT GOES");
    }
  } else if (!practice.rewinding) {
    OverlaySetBanner("");
  }
  // A restored state is held already: its frame is the buffer's newest.
  if (!restored) practice.rewind->Push(frame, TakeState());
}

// The states kept while a replay is watched, by frame, each packed whole.
std::map<int, RewindBuffer> jumpStates;

void KeepJumpState(int frame) {
  if (frame % JUMP_STATE_EVERY != 1 || jumpStates.count(frame)) return;
  RewindBuffer& kept = jumpStates.emplace(frame, RewindBuffer(1)).first->second;
  kept.Push(frame, TakeState());
  kept.KeepPackedOnly();
}

bool JumpTo(int target) {
  auto after = jumpStates.upper_bound(target);
  if (after == jumpStates.begin()) return false;
  --after;
  const int now = RunFrame();
  if (target >= now && after->first <= now) return true;  // running on from here is nearer
  int found = 0;
  RewindBuffer copy = after->second;  // taking back empties a buffer: the kept one stays
  std::string why;
  std::vector<uint8_t>& state = practice.scratch;
  return copy.TakeBack(after->first, found, state) &&
         practice.hooks.restore(state.data(), state.size(), why);
}

}  // namespace

void PracticeWatchReplay(const PracticeStateHooks& hooks) {
  practice = Practice{};
  practice.hooks = hooks;
  jumpStates.clear();
  SetFrameStartHook(KeepJumpState);
  PlaybackSetJumper(JumpTo);
  OverlaySetPracticeHint({"ENTER: FLY ON FROM HERE"});
}

void PracticeStart(const PracticeStateHooks& hooks) {
  practice = Practice{};
  practice.on = true;
  practice.hooks = hooks;
  practice.rewind = std::make_unique<RewindBuffer>(REWIND_SECONDS * FRAMES_PER_SECOND);
  jumpStates.clear();  // a replay taken over jumps no more
  SetFrameStartHook(AtFrameStart);
  OverlaySetPracticeHint({"SHIFT+F1-F3 SAVE, F1-F3 LOAD", "BACKSPACE REWIND, F4 SLOW",
                          ". ONE FRAME WHILE PAUSED"});
}

bool PracticeOn() { return practice.on; }

void PracticeTookOver() {
  if (practice.on) practice.used[TAKE_OVER] = true;
}

void PracticeSaveSlot(int slot) {
  if (practice.on && slot >= 0 && slot < PRACTICE_SLOTS) practice.saveAsked = slot;
}

void PracticeLoadSlot(int slot) {
  if (practice.on && slot >= 0 && slot < PRACTICE_SLOTS) practice.loadAsked = slot;
}

void PracticeRewind(bool held) { practice.rewinding = practice.on && held; }

void PracticeToggleSlowMotion() {
  if (!practice.on) return;
  practice.slowFactor = practice.slowFactor >= 4 ? 1 : practice.slowFactor * 2;
  if (practice.slowFactor > 1) practice.used[SLOW] = true;
  Notice(practice.slowFactor == 1 ? "SPEED 1/1" : practice.slowFactor == 2 ? "SPEED 1/2" : "SPEED 1/4");
}

void PracticeUsedFrameAdvance() {
  if (practice.on) practice.used[ADVANCE] = true;
}

int PracticeSlowFactor() { return practice.slowFactor; }

std::vector<std::string> PracticeUsed() {
  std::vector<std::string> used;
  for (int i = 0; i < FEATURE_COUNT; ++i)
    if (practice.used[i]) used.push_back(FEATURE_NAMES[i]);
  return used;
}

size_t PracticeRewindBytes() { return practice.rewind ? practice.rewind->HeldBytes() : 0; }
