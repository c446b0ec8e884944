// headless.cpp -- the test backend: no window, scripted keys, frames handed to a hook.
#include "headless.h"

#include <cstdio>
#include <cstring>

#include "backend.h"
#include "trace.h"

namespace {
int frameLimit = 0;
std::function<bool(int, int)> heldKeys;
uint32_t ticks = 1;
std::function<void(int, const uint32_t*)> frameHook;
bool openFails = false;
int nextClipId = 1;
}  // namespace

void HeadlessSetFrameLimit(int frames) { frameLimit = frames; }
void HeadlessSetKeys(std::function<bool(int, int)> keys) { heldKeys = std::move(keys); }
void HeadlessSetTicks(uint32_t ms) { ticks = ms; }
void HeadlessSetFrameHook(std::function<void(int, const uint32_t*)> hook) {
  frameHook = std::move(hook);
}
void HeadlessSetOpenFails(bool fails) { openFails = fails; }

namespace backend {

bool Open(int, int, const char*, bool) { return !openFails; }
void Close() {}

bool PumpEvents() { return frameLimit <= 0 || TraceFrame() <= frameLimit; }

bool KeyHeld(int scanCode) { return heldKeys && heldKeys(TraceFrame(), scanCode); }

void Show(const uint32_t* pixels, int, int, bool paced) {
  if (!paced || !frameHook) return;
  TraceFlush();  // the frame's calls come before what the hook writes, should it share the stream
  frameHook(TraceFrame(), pixels);
}

uint32_t TicksMs() { return ticks; }

// A clip loads when the file is a RIFF wave; nothing is decoded, nothing sounds.
int LoadClip(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return -1;
  char header[12] = {};
  size_t got = fread(header, 1, sizeof header, file);
  fclose(file);
  if (got != sizeof header || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
    return -1;
  return nextClipId++;
}

void PlayOnChannel(int, int, bool) {}
void HaltChannel(int) {}
void PlayMusic(const char*) {}
void StopMusic() {}

}  // namespace backend
