// screens_script.h -- scripted runs of the real game for the screen tests: held keys by frame
// span, a per-frame state hook, and the platform-call trace as lines. Kept in a namespace of its
// own, as other suites have helpers of the same names.
#pragma once

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "game/shell/main_loop.h"
#include "platform/cp932.h"
#include "platform/key_record.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "records/keys_file.h"
#include "trace_capture.h"

namespace screen_script {

// A key held from frame `from` to frame `to`, both included (frame 1 is the first pass).
struct KeyHold {
  int from;
  int to;
  int scanCode;
};

// The keys go through the platform's script, as the runner plays a keys file (clock at 1).
inline void ScriptKeys(const std::vector<KeyHold>& spans) {
  std::vector<::KeySpan> keys;
  for (const KeyHold& span : spans) keys.push_back({{span.from, span.to}, {span.scanCode}});
  KeyScriptStart(IndexKeySpans(keys), 1);
}

// A tap: the key held for one frame.
inline KeyHold Tap(int frame, int scanCode) { return {frame, frame, scanCode}; }

// Runs the game for at most `frames` passes; the hook sees the state after each presented frame.
inline int RunFrames(int frames, std::function<void(int frame)> hook = nullptr) {
  SetFrameLimit(frames);
  HeadlessSetFrameHook([hook](int frame, const uint32_t*) {
    if (hook) hook(frame);
  });
  return RunGame();
}


// The text as the trace shows a CP932 string: the UTF-8 text sent through CP932 and the platform's
// own decoding, so the game's stored bytes are checked against an independent encoder.
inline std::string TracedText(const std::string& utf8) {
  iconv_t toCp932 = iconv_open("CP932", "UTF-8");
  std::string in = utf8;
  std::string out(in.size() * 2 + 1, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size() - 1;
  iconv(toCp932, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(toCp932);
  out.resize(out.size() - 1 - outLeft);
  return Cp932ToUtf8(out.c_str());
}

// Common routes into the screens, as key spans and the frames they lead to.
// Title item 0 confirmed in frame 2: ship select runs from frame 3.
constexpr int SELECT_FROM = 3;
// Confirm in frame 4 starts the fade; it ends in frame 55 and the sortie runs from frame 56.
constexpr int FADE_FROM = 4;
constexpr int SORTIE_FROM = 56;
// A fresh confirm in the second sortie frame ends it; play runs from frame 58.
constexpr int PLAY_FROM = 58;

inline std::vector<KeyHold> ToSortie() { return {Tap(2, KEY_Z), Tap(FADE_FROM, KEY_Z)}; }
inline std::vector<KeyHold> ToPlay() {
  return {Tap(2, KEY_Z), Tap(FADE_FROM, KEY_Z), Tap(SORTIE_FROM + 1, KEY_Z)};
}

// Names the cases of a parameterised table by their `name` field; every case then runs in a
// process of its own, as each run of the game needs.
struct CaseName {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

// Appends more spans to a route.
inline std::vector<KeyHold> operator+(std::vector<KeyHold> route,
                                      const std::vector<KeyHold>& more) {
  route.insert(route.end(), more.begin(), more.end());
  return route;
}

}  // namespace screen_script
