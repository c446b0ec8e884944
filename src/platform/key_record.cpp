// key_record.cpp -- the key recorder and the replay key source behind KeyDown.
#include "key_record.h"

#include <algorithm>

#include "platform.h"
#include "run_state.h"

namespace {

struct RecordedKey {
  GameKey key;
  const char* name;
};

constexpr RecordedKey RECORDED_KEYS[RECORDED_KEY_COUNT] = {
    {KEY_ESCAPE, "esc"}, {KEY_Z, "z"},       {KEY_SPACE, "space"}, {KEY_UP, "up"},
    {KEY_DOWN, "down"},  {KEY_LEFT, "left"}, {KEY_RIGHT, "right"},
};

enum class Source { Live, Recording, Replay };

Source source = Source::Live;

// Recording: closed spans, plus the frame being recorded and its keys so far.
std::vector<KeyMaskSpan> spans;
int currentFrame = 0;
uint8_t currentKeys = 0;
bool seedTaken = false;
uint32_t seed = 0;
bool seedGiven = false;  // KeyRecordUseSeed: the first tick read answers seed

// Playback.
int replayFrames = 0;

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
    Append(spans, currentFrame, currentKeys);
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

int KeyOfBit(int bitIndex) { return RECORDED_KEYS[bitIndex].key; }
const char* KeyNameOfBit(int bitIndex) { return RECORDED_KEYS[bitIndex].name; }

bool MaskSpansHold(const std::vector<KeyMaskSpan>& list, int frame, int key) {
  auto after = std::upper_bound(list.begin(), list.end(), frame,
                                [](int f, const KeyMaskSpan& span) { return f < span.from; });
  if (after == list.begin()) return false;
  const KeyMaskSpan& span = *(after - 1);
  return frame <= span.to && (span.keys & KeyBit(key)) != 0;
}

void KeyRecordStart() {
  source = Source::Recording;
  spans.clear();
  currentFrame = 0;
  currentKeys = 0;
  seedTaken = false;
  seedGiven = false;
}

void KeyRecordUseSeed(uint32_t given) {
  seed = given;
  seedGiven = true;
}

bool KeyRecording() { return source == Source::Recording; }

void KeyTakeOver(int frame) {
  if (source != Source::Replay) return;
  source = Source::Recording;
  seedTaken = true;  // the replay's
  currentFrame = 0;
  currentKeys = 0;
  KeyRecordRewindTo(frame);
}

void KeyRecordRewindTo(int frame) {
  if (source != Source::Recording) return;
  Append(spans, currentFrame, currentKeys);
  while (!spans.empty() && spans.back().from >= frame) spans.pop_back();
  if (!spans.empty() && spans.back().to >= frame) spans.back().to = frame - 1;
  currentFrame = frame - 1;
  currentKeys = 0;
}
uint32_t RecordedSeed() { return seed; }
int RecordedFrames() { return currentFrame; }

std::vector<KeyMaskSpan> RecordedSpans() {
  std::vector<KeyMaskSpan> all = spans;
  Append(all, currentFrame, currentKeys);
  return all;
}

void KeyReplayStart(std::vector<KeyMaskSpan> replaySpans, int frames, uint32_t replaySeed) {
  source = Source::Replay;
  spans = std::move(replaySpans);
  replayFrames = frames;
  seed = replaySeed;
}

bool KeyReplaying() { return source == Source::Replay; }
int ReplayFrames() { return replayFrames; }

bool ReplayOverAt(int frame) {
  return frame > replayFrames || MaskSpansHold(spans, frame, KEY_ESCAPE);
}

bool KeyAnswer(GameKey key, bool liveHeld) {
  switch (source) {
    case Source::Live: return liveHeld;
    case Source::Recording:
      // Every frame asks for Escape, so a frame that ran is counted even with no key down.
      Record(RunFrame(), liveHeld ? KeyBit(key) : 0);
      return liveHeld;
    case Source::Replay:
      return MaskSpansHold(spans, RunFrame(), key) || (key == KEY_ESCAPE && liveHeld);
  }
  return liveHeld;
}

uint32_t TickAnswer(uint32_t liveMs) {
  switch (source) {
    case Source::Live: return liveMs;
    case Source::Recording:
      if (!seedTaken) {
        seedTaken = true;
        if (seedGiven) return seed;
        seed = liveMs;
      }
      return liveMs;
    case Source::Replay: return seed;
  }
  return liveMs;
}
