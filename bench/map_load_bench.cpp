// map_load_bench.cpp -- reading the three map layers and cutting the chip sheet, as every
// ResetGame does.
#include <benchmark/benchmark.h>

#include "bench_setup.h"
#include "game/stage/map.h"

namespace {

void BM_LoadMap(benchmark::State& state) {
  StartHeadlessGame();
  for (auto _ : state) {
    LoadMap();
    benchmark::DoNotOptimize(stageMap[0][0].chip);
  }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_ResetGame(benchmark::State& state) {
  StartHeadlessGame();
  for (auto _ : state) ResetGame();
}
BENCHMARK(BM_ResetGame)->Unit(benchmark::kMillisecond);

}  // namespace
