// script.cpp -- the page's parameters, and its scripted mode, as the headless runner runs the
// game: the keys of a keys file, a fixed seed, a frame limit; and in any mode chosen frames kept
// for the page to read back.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "records/frame_list.h"
#include "records/keys_file.h"
#include "web_backend.h"

namespace {

constexpr int PARAM_CAPACITY = 4096;
constexpr int FRAMES_PER_YIELD = 60;  // the page gets a turn this often, so it stays responsive
constexpr long long FRAMES_MAX = 100000000;
constexpr long long SEED_MAX = 0xffffffffLL;

bool scripted = false;
std::vector<KeySpan> keys;
std::vector<FrameSpan> keptFrames;
int frameLimit = 0;  // 0: no limit
uint32_t seed = 1;

bool Fail(const std::string& why) {
  fprintf(stderr, "varnox: scripted mode: %s\n", why.c_str());
  return false;
}

}  // namespace

namespace web {

bool PageParam(const char* name, std::string& value) {
  char text[PARAM_CAPACITY];
  const int length = varnox_script_param(name, text, sizeof text);
  if (length < 0) return false;
  value.assign(text, size_t(length));
  return true;
}

bool ScriptStart() {
  std::string value;
  if (PageParam("keep", value) && !value.empty() && !ParseFrameList(value, keptFrames))
    return Fail("bad list of frames to keep \"" + value + "\"");
  if (!PageParam("mode", value) || value != "scripted") return true;
  scripted = true;
  long long number = 0;
  if (PageParam("seed", value)) {
    if (!ParseWholeNumber(value, 0, SEED_MAX, number)) return Fail("bad seed \"" + value + "\"");
    seed = uint32_t(number);
  }
  if (PageParam("frames", value)) {
    if (!ParseWholeNumber(value, 1, FRAMES_MAX, number))
      return Fail("bad frame count \"" + value + "\"");
    frameLimit = int(number);
  }
  std::string error;
  if (PageParam("keys", value) && !LoadKeysFile(value, keys, error)) return Fail(error);
  return true;
}

bool Scripted() { return scripted; }

bool ScriptedKeyHeld(int frame, int scanCode) { return KeyHeldInFrame(keys, frame, scanCode); }

bool ScriptedFrameAllowed(int frame) { return frameLimit <= 0 || frame <= frameLimit; }

uint32_t ScriptedTicks() { return seed; }

bool FrameKept(int frame) { return SpansCover(keptFrames, frame); }

void ScriptedFrameShown(int frame) {
  varnox_script_frame(frame);
  if (frame % FRAMES_PER_YIELD == 0) emscripten_sleep(0);
}

}  // namespace web
