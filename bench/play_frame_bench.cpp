// play_frame_bench.cpp -- the cost of one play frame with the pools busy.
#include <benchmark/benchmark.h>

#include "bench_setup.h"
#include "busy_frame.h"
#include "game/shell/play_frame.h"

namespace {

// Argument 1: busy pools; 0: empty pools, for comparison.
void BM_PlayFrame(benchmark::State& state) {
  StartHeadlessGame();
  for (auto _ : state) {
    state.PauseTiming();
    busy_frame::PrepareFrame(state.range(0) != 0);
    state.ResumeTiming();
    ClearBackBuffer();
    PlayFrame();
  }
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
