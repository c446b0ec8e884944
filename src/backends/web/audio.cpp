// audio.cpp -- the web backend's sound: wave clips and the pre-rendered tune in Web Audio.
//
// The page's JS keeps one source per channel, as the desktop mixer does: a play on a channel
// starts it from the beginning, a loop repeats it, a halt stops it. The MIDI tune was rendered at
// build time with the desktop game's soundfont; the JS plays that recording in its place.
#include "platform/backend.h"
#include "web_backend.h"

namespace backend {

int LoadClip(const char* path) { return varnox_audio_load(path); }

void PlayOnChannel(int clipId, int channel, bool loop) {
  if (clipId > 0 && channel >= 0) varnox_audio_play(clipId, channel, loop ? 1 : 0);
}

void HaltChannel(int channel) {
  if (channel >= 0) varnox_audio_halt(channel);
}

void PlayMusic(const char* path) { PlayMusicFrom(path, 0); }

void PlayMusicFrom(const char* path, double seconds) {
  if (path != nullptr) varnox_music_play(path, seconds);
}

void StopMusic() { varnox_music_stop(); }

}  // namespace backend
