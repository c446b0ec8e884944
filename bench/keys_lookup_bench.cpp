// keys_lookup_bench.cpp -- what one frame's key questions cost the runner and the web page, for a
// keys file of a thousand spans and of a million: every span read (the plain reading) against the
// index built once when the file is read.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/platform.h"
#include "records/keys_file.h"

namespace {

constexpr int KEYS_ASKED[] = {KEY_ESCAPE, KEY_Z, KEY_SPACE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};

// A span of fire every other frame, as a long recorded game gives.
std::vector<KeySpan> Spans(int count) {
  std::vector<KeySpan> spans;
  for (int i = 0; i < count; ++i) spans.push_back({{2 * i + 1, 2 * i + 1}, {KEY_Z}});
  return spans;
}

void PlainReading(benchmark::State& state) {
  const std::vector<KeySpan> spans = Spans(int(state.range(0)));
  int frame = 1;
  for (auto _ : state) {
    for (int key : KEYS_ASKED) benchmark::DoNotOptimize(KeyHeldInFrame(spans, frame, key));
    frame = frame % (2 * int(spans.size())) + 1;
  }
}

void Index(benchmark::State& state) {
  const std::vector<KeyMaskSpan> index = IndexKeySpans(Spans(int(state.range(0))));
  int frame = 1;
  for (auto _ : state) {
    for (int key : KEYS_ASKED) benchmark::DoNotOptimize(MaskSpansHold(index, frame, key));
    frame = frame % (2 * int(state.range(0))) + 1;
  }
}

}  // namespace

BENCHMARK(PlainReading)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Index)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
