// key_record.h -- where KeyDown and GetTickMs get their answers: the live keys, a script of keys
// (the runner, the verifier, the page's scripted mode, the tests that play a keys file), or a
// replay a player watches; and the recorder, which writes down whatever the game was answered.
//
// All of them sit where the platform answers the game, so the game cannot tell a replay from a
// player. Frames are the passes of the main loop, numbered from 1 as the trace and the runner
// count them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform.h"

// The game's keys and their names in keys files and replays, in the runner's order; a key's
// index here is its bit in a mask.
struct RecordedKey {
  GameKey key;
  const char* name;
};
constexpr int RECORDED_KEY_COUNT = 7;
inline constexpr RecordedKey RECORDED_KEYS[RECORDED_KEY_COUNT] = {
    {KEY_ESCAPE, "esc"}, {KEY_Z, "z"},       {KEY_SPACE, "space"}, {KEY_UP, "up"},
    {KEY_DOWN, "down"},  {KEY_LEFT, "left"}, {KEY_RIGHT, "right"},
};
uint8_t KeyBit(int key);                 // a GameKey's bit; 0 for a key the game never asks
const char* KeyNameOfBit(int bitIndex);  // the name of bit bitIndex in keys files: "esc", "z", ...

// Frames from .. to (inclusive) in which exactly the keys in mask were down (never 0).
struct KeyMaskSpan {
  int from;
  int to;
  uint8_t keys;
};

// A key is down in a frame when a span covers it. spans are in order and do not overlap.
bool MaskSpansHold(const std::vector<KeyMaskSpan>& spans, int frame, int key);
// The keys down in frame, as a mask (0 for none).
uint8_t MaskSpansAt(const std::vector<KeyMaskSpan>& spans, int frame);

// The longest recording kept: 24 hours of frames. Later frames are not recorded.
constexpr int MAX_RECORDED_FRAMES = 24 * 60 * 60 * 60;

// Recording: from now on every key KeyDown answers as down is written down with its frame, and
// the first tick count GetTickMs answers is kept as the seed, whichever source answers them.
void KeyRecordStart();
// Called after KeyRecordStart: the game's start-up tick read answers seed in place of the clock
// (a score board's ticket), and the recording keeps it as its seed.
void KeyRecordUseSeed(uint32_t seed);
// A restored state starts again at frame: what was recorded from there on is forgotten, so the
// recording goes on from the state's frame as if the frames after it had never run.
void KeyRecordRewindTo(int frame);
// Taking over a replay being played at frame: from there on the live keys are recorded after the
// replay's keys before it, with the replay's seed, as if the player had played those frames.
void KeyTakeOver(int frame);
uint32_t RecordedSeed();
int RecordedFrames();  // the last frame that asked for a key
// The spans so far, the current frame's keys included.
std::vector<KeyMaskSpan> RecordedSpans();

// Scripted: keys come from spans alone (no live key counts), GetTickMs reads seed.
void KeyScriptStart(std::vector<KeyMaskSpan> spans, uint32_t seed);

// Playback of a replay a player watches: keys come from spans, GetTickMs reads seed; the
// player's live Escape still counts. KeyReplaying is true only here.
void KeyReplayStart(std::vector<KeyMaskSpan> spans, int frames, uint32_t seed);
bool KeyReplaying();
int ReplayFrames();
// The recording has no more frames from frame on: past its length, or the player's Escape.
bool ReplayOverAt(int frame);

// Called by KeyDown and GetTickMs with the live answer; gives the answer for the game.
bool KeyAnswer(GameKey key, bool liveHeld);
uint32_t TickAnswer(uint32_t liveMs);
// observer is told of every key the game reads, by frame, with the answer it got (null stops it):
// the board's verifier names a game by the keys it read.
void SetKeyReadObserver(void (*observer)(int frame, GameKey key, bool down));
