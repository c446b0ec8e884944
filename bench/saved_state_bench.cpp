// saved_state_bench.cpp -- saved states: their size, the time to take and to restore one, and the
// rewind buffer's cost per frame and its memory after a minute of busy play.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "busy_frame.h"
#include "dump/saved_state.h"
#include "game/shell/play_frame.h"
#include "platform/window/rewind_buffer.h"

namespace {

constexpr int MINUTE_OF_FRAMES = 60 * 60;

void BM_SaveState(benchmark::State& state) {
  StartHeadlessGame();
  busy_frame::PrepareFrame(true);
  std::vector<uint8_t> saved(SavedStateBytes());
  for (auto _ : state) {
    SaveState(saved.data());
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["bytes"] = double(saved.size());
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

void BM_RestoreState(benchmark::State& state) {
  StartHeadlessGame();
  busy_frame::PrepareFrame(true);
  std::vector<uint8_t> saved = SaveState();
  const int32_t frame = 1;  // as at a frame's start (no frame has begun here)
  memcpy(saved.data(), &frame, sizeof frame);
  std::string why;
  for (auto _ : state)
    if (!RestoreState(saved.data(), saved.size(), why)) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMicrosecond);

// What rewinding adds to a frame of play: the state taken and packed against the frame before.
// The frames between are busy play frames, so that the changes are a real frame's.
void BM_RewindPushPerFrame(benchmark::State& state) {
  StartHeadlessGame();
  busy_frame::PrepareFrame(true);
  RewindBuffer buffer(MINUTE_OF_FRAMES);
  std::vector<uint8_t> saved(SavedStateBytes());
  int frame = 1;
  for (auto _ : state) {
    state.PauseTiming();
    ClearBackBuffer();
    PlayFrame();
    state.ResumeTiming();
    SaveState(saved.data());
    buffer.Push(frame++, saved);
  }
  state.counters["held_bytes"] = double(buffer.HeldBytes());
}
BENCHMARK(BM_RewindPushPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(MINUTE_OF_FRAMES);

// Taking back a frame from a full minute: a whole state and up to 59 changes unpacked.
void BM_RewindTakeBack(benchmark::State& state) {
  StartHeadlessGame();
  busy_frame::PrepareFrame(true);
  RewindBuffer buffer(MINUTE_OF_FRAMES);
  std::vector<uint8_t> saved(SavedStateBytes());
  for (int frame = 1; frame <= MINUTE_OF_FRAMES; ++frame) {
    ClearBackBuffer();
    PlayFrame();
    SaveState(saved.data());
    buffer.Push(frame, saved);
  }
  state.counters["minute_held_bytes"] = double(buffer.HeldBytes());
  int found = 0;
  for (auto _ : state) {
    // The farthest case: the frame before a whole state, 59 changes after the last one.
    state.PauseTiming();
    RewindBuffer copy = buffer;
    state.ResumeTiming();
    copy.TakeBack(MINUTE_OF_FRAMES - 1, found, saved);
  }
}
BENCHMARK(BM_RewindTakeBack)->Unit(benchmark::kMicrosecond);

}  // namespace
