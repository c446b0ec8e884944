// sdl_window.cpp -- the real backend's window, events, keys and presenting.
// Placeholder: no window yet, so the game ends at once with status -1.
#include "backend.h"

namespace backend {
bool Open(int, int, const char*, bool) { return false; }
void Close() {}
bool PumpEvents() { return false; }
bool KeyHeld(int) { return false; }
void Show(const uint32_t*, int, int, bool) {}
uint32_t TicksMs() { return 0; }
int LoadClip(const char*) { return -1; }
void PlayOnChannel(int, int, bool) {}
void HaltChannel(int) {}
void PlayMusic(const char*) {}
void StopMusic() {}
}  // namespace backend
