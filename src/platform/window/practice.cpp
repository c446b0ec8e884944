// practice.cpp -- save slots, the rewind buffer and slow motion, acting at each frame's start.
#include "practice.h"

#include <algorithm>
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

enum Feature { LOAD, REWIND, SLOW, ADVANCE, BOSS, TAKE_OVER, FEATURE_COUNT };
constexpr const char* FEATURE_NAMES[FEATURE_COUNT] = {"load", "rewind", "slow", "advance", "boss",
                                                      "take-over"};

struct Practice {
  bool on = false;
  bool watching = false;  // a replay, not yet taken over
  bool bossWanted = false;
  int bossFrame = 0;      // the frame that became the boss's arrival (0: not yet)
  PracticeStateHooks hooks{};
  std::vector<uint8_t> slots[PRACTICE_SLOTS];
  int saveAsked = NO_SLOT;
  int loadAsked = NO_SLOT;
  bool rewinding = false;
  bool rewindRefused = false;  // held outside practice: said once a press
  int slowFactor = 1;
  bool used[FEATURE_COUNT] = {};
  std::unique_ptr<RewindBuffer> rewind;
  std::vector<uint8_t> scratch;
};

Practice practice;
const char* whereHint = "PRACTICE: M, THEN PRACTICE";  // PracticeSetWhereHint

void Notice(const char* text) { OverlayNotice(text, backend::TicksMs()); }

// A practice key outside practice says where practice is, and does nothing else.
bool KeyActs() {
  if (practice.on) return true;
  Notice(practice.watching ? "PRACTICE: ENTER TO FLY ON FIRST" : whereHint);
  return false;
}

// In a session that practises the boss, its first frame in play becomes the boss's arrival;
// nothing kept before it is this practice's.
void BossStep(int frame) {
  if (!practice.bossWanted || practice.bossFrame != 0 || !practice.hooks.toBossArrival()) return;
  practice.bossFrame = frame;
  practice.used[BOSS] = true;
  for (std::vector<uint8_t>& slot : practice.slots) slot.clear();
  practice.rewind = std::make_unique<RewindBuffer>(REWIND_SECONDS * FRAMES_PER_SECOND);
  Notice("PRACTICE: THE BOSS");
}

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
  BossStep(frame);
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
    const int slotFrame = PracticeSlotFrame(practice.loadAsked);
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
    // At the oldest state held the rewind stays there: asking for a frame before it would
    // empty the buffer, and the game would play on under the held key.
    const int oldest = practice.rewind->OldestFrame();
    const int target = std::max(frame - REWIND_STEP, oldest);
    if (practice.rewind->TakeBack(target, found, state) && Restore(state, found)) {
      practice.used[REWIND] = true;
      OverlaySetBanner(found == oldest ? "REWIND: AS FAR BACK AS IT GOES" : "REWIND");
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
  // A replay of a boss practice: its arrival at the same frame, again after any jump back.
  if (practice.bossFrame != 0 && frame == practice.bossFrame)
    practice.hooks.toBossArrival();
  else
    BossStep(frame);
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
  practice.watching = true;
  practice.hooks = hooks;
  jumpStates.clear();
  SetFrameStartHook(KeepJumpState);
  PlaybackSetJumper(JumpTo);
  OverlaySetPracticeHint({"ENTER: FLY ON FROM HERE"});
}

void PracticeStart(const PracticeStateHooks& hooks) {
  // A boss practice's replay taken over stays one: its arrival, passed or to come, goes with it.
  const bool bossWanted = practice.watching && practice.bossWanted;
  const int bossFrame = bossWanted ? practice.bossFrame : 0;
  practice = Practice{};
  practice.bossWanted = bossWanted;
  practice.bossFrame = bossFrame;
  practice.used[BOSS] = bossFrame != 0;
  practice.on = true;
  practice.hooks = hooks;
  practice.rewind = std::make_unique<RewindBuffer>(REWIND_SECONDS * FRAMES_PER_SECOND);
  jumpStates.clear();  // a replay taken over jumps no more
  SetFrameStartHook(AtFrameStart);
  OverlaySetPracticeHint({"SHIFT+F1-F3 SAVE, F1-F3 LOAD", "BACKSPACE REWIND, F4 SLOW",
                          ". ONE FRAME WHILE PAUSED"});
}

void PracticeStartAtBoss() { practice.bossWanted = true; }

bool PracticeOn() { return practice.on; }

void PracticeSetWhereHint(const char* hint) { whereHint = hint; }

void PracticeTookOver() {
  if (practice.on) practice.used[TAKE_OVER] = true;
}

void PracticeSaveSlot(int slot) {
  if (KeyActs() && slot >= 0 && slot < PRACTICE_SLOTS) practice.saveAsked = slot;
}

void PracticeLoadSlot(int slot) {
  if (KeyActs() && slot >= 0 && slot < PRACTICE_SLOTS) practice.loadAsked = slot;
}

void PracticeRewind(bool held) {
  if (held && !practice.rewinding && !practice.on && !practice.rewindRefused) KeyActs();
  practice.rewindRefused = held && !practice.on;
  practice.rewinding = practice.on && held;
}

void PracticeToggleSlowMotion() {
  if (!KeyActs()) return;
  practice.slowFactor = practice.slowFactor >= 4 ? 1 : practice.slowFactor * 2;
  if (practice.slowFactor > 1) practice.used[SLOW] = true;
  Notice(practice.slowFactor == 1 ? "SPEED 1/1" : practice.slowFactor == 2 ? "SPEED 1/2" : "SPEED 1/4");
}

void PracticeUsedFrameAdvance() {
  if (practice.on) practice.used[ADVANCE] = true;
}

// A slot's frame is the platform part's first word (saved_state.h's layout).
int PracticeSlotFrame(int slot) {
  if (slot < 0 || slot >= PRACTICE_SLOTS || practice.slots[slot].size() < sizeof(int32_t)) return 0;
  int32_t frame = 0;
  memcpy(&frame, practice.slots[slot].data(), sizeof frame);
  return frame;
}

int PracticeSlowFactor() { return practice.slowFactor; }

std::vector<std::string> PracticeUsed() {
  std::vector<std::string> used;
  for (int i = 0; i < FEATURE_COUNT; ++i)
    if (practice.used[i]) used.push_back(FEATURE_NAMES[i]);
  return used;
}

size_t PracticeRewindBytes() { return practice.rewind ? practice.rewind->HeldBytes() : 0; }
