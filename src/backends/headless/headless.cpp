// headless.cpp -- the test backend: no window, a stand-in keyboard, frames handed to a hook.
#include "headless.h"

#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop/sound_check.h"
#include "platform/font.h"
#include "platform/run_state.h"

namespace {
std::function<bool(int, GameKey)> heldKeys;
uint32_t ticks = 1;
std::function<void(int, const uint32_t*)> frameHook;
bool openFails = false;
int nextClipId = 1;
std::map<std::string, bool> tunesUsable;  // checked once per path, as the window build loads once
}  // namespace

void HeadlessSetKeyboard(std::function<bool(int, GameKey)> keys) { heldKeys = std::move(keys); }
void HeadlessSetTicks(uint32_t ms) { ticks = ms; }
void HeadlessSetFrameHook(std::function<void(int, const uint32_t*)> hook) {
  frameHook = std::move(hook);
}
void HeadlessSetOpenFails(bool fails) { openFails = fails; }

namespace backend {

// The font search starts now and overlaps the pictures' decoding, as in the window build.
bool Open(int, int, const char*, bool) {
  if (openFails) return false;
  FontPrepare();
  return true;
}
void Close() {}

bool PumpEvents() { return true; }

bool KeyHeld(GameKey key) { return heldKeys && heldKeys(RunFrame(), key); }

void Show(const uint32_t* pixels, int, int, bool paced) {
  if (!paced || !frameHook) return;
  frameHook(RunFrame(), pixels);
}

uint32_t TicksMs() { return ticks; }

// Clips and tunes are read and checked as the window build does before its mixer takes them;
// nothing sounds.
int LoadClip(const char* path) {
  std::vector<uint8_t> bytes;
  return ReadSoundClipFile(path, &bytes) ? nextClipId++ : -1;
}

void PlayOnChannel(int, int, bool) {}
void HaltChannel(int) {}
void PlayMusic(const char* path) {
  if (path != nullptr && !tunesUsable.count(path)) tunesUsable[path] = CheckMusicFile(path);
}
void PlayMusicFrom(const char* path, double) { PlayMusic(path); }
void StopMusic() {}

}  // namespace backend
