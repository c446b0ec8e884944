// script.cpp -- the page's parameters, and its scripted mode, as the headless runner runs the
// game: the keys of a keys file, a fixed seed, a frame limit, all through the platform's script
// (platform/key_record.h); and in any mode chosen frames kept for the page to read back.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "records/frame_list.h"
#include "records/keys_file.h"
#include "web_backend.h"

namespace {

constexpr int PARAM_CAPACITY = 4096;
constexpr int FRAMES_PER_YIELD = 60;  // the page gets a turn this often, so it stays responsive
constexpr long long FRAMES_MAX = 100000000;
constexpr long long SEED_MAX = 0xffffffffLL;
// Each kept frame is a whole screen of pixels held by the page: a bound, not a guess at a use.
constexpr long long KEPT_FRAMES_MAX = 600;

bool scripted = false;
bool paramRefused = false;
std::vector<FrameSpan> keptFrames;

bool Fail(const std::string& why) {
  fprintf(stderr, "varnox: scripted mode: %s\n", why.c_str());
  return false;
}

// How many frames the spans name, each counted once.
long long FramesNamed(std::vector<FrameSpan> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const FrameSpan& a, const FrameSpan& b) { return a.from < b.from; });
  long long count = 0;
  long long reached = 0;  // the last frame counted
  for (const FrameSpan& span : spans) {
    if (span.to <= reached) continue;
    count += span.to - std::max<long long>(span.from, reached + 1) + 1;
    reached = span.to;
  }
  return count;
}

}  // namespace

namespace web {

bool PageParam(const char* name, std::string& value) {
  char text[PARAM_CAPACITY];
  const int length = varnox_script_param(name, text, sizeof text);
  if (length < 0) return false;
  if (length >= PARAM_CAPACITY) {  // refused whole, never cut
    fprintf(stderr, "varnox: the page's %s= is longer than %d bytes: refused\n", name,
            PARAM_CAPACITY - 1);
    paramRefused = true;
    return false;
  }
  value.assign(text, size_t(length));
  return true;
}

bool ScriptStart() {
  std::string value;
  if (PageParam("keep", value) && !value.empty() && !ParseFrameList(value, keptFrames))
    return Fail("bad list of frames to keep \"" + value + "\"");
  if (const long long kept = FramesNamed(keptFrames); kept > KEPT_FRAMES_MAX)
    return Fail("keep= names " + std::to_string(kept) + " frames; the page keeps at most " +
                std::to_string(KEPT_FRAMES_MAX));
  if (!PageParam("mode", value) || value != "scripted") return true;
  scripted = true;
  long long number = 0;
  uint32_t seed = 1;
  if (PageParam("seed", value)) {
    if (!ParseWholeNumber(value, 0, SEED_MAX, number)) return Fail("bad seed \"" + value + "\"");
    seed = uint32_t(number);
  }
  if (PageParam("frames", value)) {
    if (!ParseWholeNumber(value, 1, FRAMES_MAX, number))
      return Fail("bad frame count \"" + value + "\"");
    SetFrameLimit(int(number));
  }
  std::string error;
  std::vector<KeySpan> spans;
  if (PageParam("keys", value) && !LoadKeysFile(value, spans, error)) return Fail(error);
  KeyScriptStart(IndexKeySpans(spans), seed);
  return true;
}

bool Scripted() { return scripted; }

bool ParamRefused() { return paramRefused; }

bool FrameKept(int frame) { return SpansCover(keptFrames, frame); }

void ScriptedFrameShown(int frame) {
  varnox_script_frame(frame);
  if (frame % FRAMES_PER_YIELD == 0) emscripten_sleep(0);
}

}  // namespace web
