// sound.cpp -- sound clips with their playback buffers, and MIDI music.
// Placeholder: traces the calls; no clip is loaded yet.
#include "sound.h"

#include <cstdio>
#include <string>

#include "backend.h"
#include "lifecycle.h"
#include "platform.h"
#include "trace.h"

const char* SoundName(int handle) { return handle == 0 ? "0" : "-1"; }

int LoadSoundClip(const char* path, int buffers) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("LoadSoundClip")) TraceLine("LoadSoundClip", (std::string(path) + " " + std::to_string(buffers)).c_str());
  return -1;
}

int PlayClip(int handle, int playType, int restart) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("PlayClip")) {
    char args[512];
    snprintf(args, sizeof args, "%s %d %d", SoundName(handle), playType, restart);
    TraceLine("PlayClip", args);
  }
  return 0;
}

int StopClip(int handle) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("StopClip")) TraceLine("StopClip", SoundName(handle));
  return 0;
}

int PlayMidiFile(const char* path, int playType) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("PlayMidiFile")) TraceLine("PlayMidiFile", (std::string(path) + " " + std::to_string(playType)).c_str());
  backend::PlayMusic(path);
  return 0;
}

int StopMidiFile() {
  if (!PlatformRunning()) return -1;
  TraceLine("StopMidiFile", "");
  backend::StopMusic();
  return 0;
}
