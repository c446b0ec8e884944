// key_record.cpp -- the key sources and the key recorder behind KeyDown and GetTickMs.
#include "key_record.h"

#include <algorithm>

#include "platform.h"
#include "run_state.h"

namespace {

enum class Source { Live, Script, Replay };

Source source = Source::Live;

// What a script or a replay plays.
std::vector<KeyMaskSpan> played;
uint32_t playedSeed = 0;
int replayFrames = 0;

// Recording: closed spans, plus the frame being recorded and its keys so far.
bool recording = false;
std::vector<KeyMaskSpan> recorded;
int currentFrame = 0;
uint8_t currentKeys = 0;
bool seedTaken = false;
uint32_t recordedSeed = 0;
uint32_t givenSeed = 0;
bool seedGiven = false;  // KeyRecordUseSeed: the first tick read answers givenSeed

// Told of every key the game reads, with its answer (null: none).
void (*keyReadObserver)(int frame, GameKey key, bool down) = nullptr;

// Adds a frame's keys to spans, extending the last span when it holds the same keys.
void Append(std::vector<KeyMaskSpan>& to, int frame, uint8_t keys) {
  if (keys == 0) return;
  if (!to.empty() && to.back().to == frame - 1 && to.back().keys == keys)
    to.back().to = frame;
  else
    to.push_back({frame, frame, keys});
}

void Record(int frame, uint8_t bit) {
  if (frame < 1 || frame > MAX_RECORDED_FRAMES) return;
  if (frame != currentFrame) {
    Append(recorded, currentFrame, currentKeys);
    currentFrame = frame;
    currentKeys = 0;
  }
  currentKeys |= bit;
}

}  // namespace

uint8_t KeyBit(int key) {
  for (int i = 0; i < RECORDED_KEY_COUNT; ++i)
    if (RECORDED_KEYS[i].key == key) return uint8_t(1u << i);
  return 0;
}

const char* KeyNameOfBit(int bitIndex) { return RECORDED_KEYS[bitIndex].name; }

uint8_t MaskSpansAt(const std::vector<KeyMaskSpan>& list, int frame) {
  auto after = std::upper_bound(list.begin(), list.end(), frame,
                                [](int f, const KeyMaskSpan& span) { return f < span.from; });
  return after != list.begin() && frame <= (after - 1)->to ? (after - 1)->keys : 0;
}

bool MaskSpansHold(const std::vector<KeyMaskSpan>& list, int frame, int key) {
  return (MaskSpansAt(list, frame) & KeyBit(key)) != 0;
}

void KeyRecordStart() {
  recording = true;
  recorded.clear();
  currentFrame = 0;
  currentKeys = 0;
  seedTaken = false;
  seedGiven = false;
}

void KeyRecordUseSeed(uint32_t given) {
  givenSeed = given;
  seedGiven = true;
}

void SetKeyReadObserver(void (*observer)(int frame, GameKey key, bool down)) {
  keyReadObserver = observer;
}

void KeyTakeOver(int frame) {
  if (source != Source::Replay) return;
  source = Source::Live;
  recording = true;
  recorded = std::move(played);
  recordedSeed = playedSeed;
  seedTaken = true;  // the replay's
  currentFrame = 0;
  currentKeys = 0;
  KeyRecordRewindTo(frame);
}

void KeyRecordRewindTo(int frame) {
  if (!recording) return;
  Append(recorded, currentFrame, currentKeys);
  while (!recorded.empty() && recorded.back().from >= frame) recorded.pop_back();
  if (!recorded.empty() && recorded.back().to >= frame) recorded.back().to = frame - 1;
  currentFrame = frame - 1;
  currentKeys = 0;
}
uint32_t RecordedSeed() { return recordedSeed; }
int RecordedFrames() { return currentFrame; }

std::vector<KeyMaskSpan> RecordedSpans() {
  std::vector<KeyMaskSpan> all = recorded;
  Append(all, currentFrame, currentKeys);
  return all;
}

void KeyScriptStart(std::vector<KeyMaskSpan> spans, uint32_t seed) {
  source = Source::Script;
  played = std::move(spans);
  playedSeed = seed;
}

void KeyReplayStart(std::vector<KeyMaskSpan> spans, int frames, uint32_t seed) {
  source = Source::Replay;
  played = std::move(spans);
  replayFrames = frames;
  playedSeed = seed;
}

bool KeyReplaying() { return source == Source::Replay; }
int ReplayFrames() { return replayFrames; }

bool ReplayOverAt(int frame) {
  return frame > replayFrames || MaskSpansHold(played, frame, KEY_ESCAPE);
}

bool KeyAnswer(GameKey key, bool liveHeld) {
  bool held = liveHeld;
  switch (source) {
    case Source::Live: break;
    case Source::Script: held = MaskSpansHold(played, RunFrame(), key); break;
    case Source::Replay:
      held = MaskSpansHold(played, RunFrame(), key) || (key == KEY_ESCAPE && liveHeld);
      break;
  }
  // Every frame asks for Escape, so a frame that ran is counted even with no key down.
  if (recording) Record(RunFrame(), held ? KeyBit(key) : 0);
  if (keyReadObserver) keyReadObserver(RunFrame(), key, held);
  return held;
}

uint32_t TickAnswer(uint32_t liveMs) {
  uint32_t ms = source == Source::Live ? liveMs : playedSeed;
  if (recording && !seedTaken) {
    if (seedGiven) ms = givenSeed;
    recordedSeed = ms;
    seedTaken = true;
  }
  return ms;
}
