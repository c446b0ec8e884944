// blit_contenders_bench.cpp -- the busy frame's blits drawn by the canvas and by three contenders:
// the plain -O2 loop, the same loop built -O3 -march=native, and SDL_BlitSurface. Each iteration
// draws the same list with all four in turn, so the ratios hold while the machine's speed drifts;
// before timing, the pixels of all four are compared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "busy_frame.h"
#include "game/shell/play_frame.h"
#include "plain_blit.h"
#include "sdl_blit_contender.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<uint32_t>;
constexpr int CANVAS_PIXELS = CANVAS_WIDTH * CANVAS_HEIGHT;
constexpr uint32_t CLEARED = 0xff000000u;

// The blits of one busy play frame, in order.
std::vector<BlitCall> BusyDrawList() {
  StartHeadlessGame();
  busy_frame::PrepareFrame(true);
  std::vector<BlitCall> calls;
  CanvasWatchBlits([&calls](const BlitCall& call) { calls.push_back(call); });
  ClearBackBuffer();
  PlayFrame();
  CanvasWatchBlits(nullptr);
  return calls;
}

// The canvas through the game's own calls: the blend set as the frame had it, then each blit.
void DrawWithCanvas(const std::vector<BlitCall>& calls) {
  ClearBackBuffer();
  int opacity = 255;
  for (const BlitCall& call : calls) {
    if (call.opacity != opacity) SetBlend(1, opacity = call.opacity);
    BlitPictureRect(call.x, call.y, call.srcX, call.srcY, call.width, call.height, call.handle,
                    call.transparent, call.mirrored);
  }
  SetBlend(0, 255);
}

void DrawWithLoop(void (*blit)(uint32_t*, const BlitCall&), const std::vector<BlitCall>& calls,
                  Pixels& target) {
  std::fill(target.begin(), target.end(), CLEARED);
  for (const BlitCall& call : calls) blit(target.data(), call);
}

void DrawWithSdl(SdlBlitContender& sdl, const std::vector<BlitCall>& calls, Pixels& target) {
  std::fill(target.begin(), target.end(), CLEARED);
  sdl.Draw(calls);
}

// Pixels that differ at all, and those that differ by more than one in some channel.
struct Differences {
  int any = 0;
  int beyondOne = 0;
};

Differences Compare(const Pixels& got, const uint32_t* want) {
  Differences found;
  for (int i = 0; i < CANVAS_PIXELS; ++i) {
    if (got[i] == want[i]) continue;
    ++found.any;
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int(got[i] >> shift & 0xff) - int(want[i] >> shift & 0xff)) > 1) {
        ++found.beyondOne;
        break;
      }
  }
  return found;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BusyFrameBlits(benchmark::State& state) {
  const std::vector<BlitCall> calls = BusyDrawList();
  Pixels plain(CANVAS_PIXELS), native(CANVAS_PIXELS), sdlPixels(CANVAS_PIXELS);
  SdlBlitContender sdl(sdlPixels.data());

  DrawWithCanvas(calls);
  DrawWithLoop(PlainBlitO2, calls, plain);
  DrawWithLoop(PlainBlitNative, calls, native);
  DrawWithSdl(sdl, calls, sdlPixels);
  const Differences plainDiff = Compare(plain, CanvasPixels());
  const Differences nativeDiff = Compare(native, CanvasPixels());
  const Differences sdlDiff = Compare(sdlPixels, CanvasPixels());
  if (plainDiff.any || nativeDiff.any || sdlDiff.beyondOne) {
    const std::string why = "pixels differ: plain -O2 " + std::to_string(plainDiff.any) +
                            ", -O3 -march=native " + std::to_string(nativeDiff.any) +
                            ", SDL by more than 1: " + std::to_string(sdlDiff.beyondOne);
    state.SkipWithError(why.c_str());
    return;
  }

  double canvasTime = 0, plainTime = 0, nativeTime = 0, sdlTime = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    DrawWithCanvas(calls);
    const double canvas = Seconds(start);
    start = Clock::now();
    DrawWithLoop(PlainBlitO2, calls, plain);
    plainTime += Seconds(start);
    start = Clock::now();
    DrawWithLoop(PlainBlitNative, calls, native);
    nativeTime += Seconds(start);
    start = Clock::now();
    DrawWithSdl(sdl, calls, sdlPixels);
    sdlTime += Seconds(start);
    canvasTime += canvas;
    state.SetIterationTime(canvas);
  }
  const double runs = double(state.iterations());
  state.counters["blits"] = double(calls.size());
  state.counters["O2_us"] = plainTime / runs * 1e6;
  state.counters["native_us"] = nativeTime / runs * 1e6;
  state.counters["SDL_us"] = sdlTime / runs * 1e6;
  state.counters["vs_O2"] = canvasTime / plainTime;
  state.counters["vs_native"] = canvasTime / nativeTime;
  state.counters["vs_SDL"] = canvasTime / sdlTime;
  state.counters["SDL_off_by_1"] = sdlDiff.any;  // pixels, none off by more
}
BENCHMARK(BM_BusyFrameBlits)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
